#include "solver/Deal.h"
#include "solver/DealGenerator.h"
#include "solver/TableLayout.h"

#include <gtest/gtest.h>

namespace corvella {

namespace {
std::string Entries(int count, const std::string& last = "") {
    // Hearts 1..13, diamonds, spades, clubs: the fresh deck order.
    static const char* suits[] = {"Heart", "Diamond", "Spade", "Club"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += "_";
        text += std::to_string(i % 13 + 1) + "|" + suits[(i / 13) % 4];
    }
    return text + last;
}
} // namespace

TEST(DealTest, TextRoundTripsAndAcceptsTheGameForms) {
    std::optional<Deal> deal = Deal::FromText(Entries(52));
    ASSERT_TRUE(deal);
    EXPECT_EQ(deal->ToText(), Entries(52));
    EXPECT_EQ(deal->Entries[0], MakeCode(0, 1));
    EXPECT_EQ(deal->Entries[51], MakeCode(3, 13));

    // A trailing line break, spaces around pieces and suits written as numbers.
    std::string loose = Entries(52, "\n");
    loose.replace(0, 7, " 1 | 0 ");
    std::optional<Deal> again = Deal::FromText(loose);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *deal);
}

TEST(DealTest, RefusesTextsThatAreNotExactlyOneDeck) {
    std::string repeated = Entries(51) + "_1|Heart";
    std::string badNumber = Entries(51) + "_14|Club";
    std::string badSuit = Entries(51) + "_13|Clubs";
    std::string extra = Entries(52) + "_1|Heart";
    const std::string cases[] = {"", Entries(51), extra, repeated, badNumber, badSuit, Entries(52) + "_", "<html>"};
    for (const std::string& text : cases) {
        std::string error;
        EXPECT_FALSE(Deal::FromText(text, &error)) << text.substr(0, 40);
        EXPECT_FALSE(error.empty());
    }
}

TEST(DealTest, DealsLikeTheGame) {
    Deal deal = *Deal::FromText(Entries(52));
    TableLayout layout = TableLayout::FromDeal(deal);
    // Column 6 holds entries 45, 39, 34, 30, 27, 25 face down and 24 face up.
    std::vector<CardCode> down;
    for (int entry : {45, 39, 34, 30, 27, 25}) down.push_back(deal.Entries[entry]);
    EXPECT_EQ(layout.Columns[6].Down, down);
    EXPECT_EQ(layout.Columns[6].Up, std::vector<CardCode>{deal.Entries[24]});
    // Column 0 is the first card dealt, entry 51, face up; column 1 has entry 50 under 44.
    EXPECT_TRUE(layout.Columns[0].Down.empty());
    EXPECT_EQ(layout.Columns[0].Up, std::vector<CardCode>{deal.Entries[51]});
    EXPECT_EQ(layout.Columns[1].Down, std::vector<CardCode>{deal.Entries[50]});
    EXPECT_EQ(layout.Columns[1].Up, std::vector<CardCode>{deal.Entries[44]});
    // The stock keeps entries 0..23 with entry 23 on top (drawn first).
    ASSERT_EQ(layout.Stock.size(), 24u);
    EXPECT_EQ(layout.Stock.back(), deal.Entries[23]);
    EXPECT_EQ(layout.Stock.front(), deal.Entries[0]);
    EXPECT_EQ(deal.StockInDrawOrder()[0], deal.Entries[23]);
    EXPECT_TRUE(layout.Problem().empty());
}

TEST(DealTest, ShuffleRepeatsForASeedAndHoldsEveryCardOnce) {
    Deal a = DealGenerator::Candidate(7, 3);
    EXPECT_EQ(a, DealGenerator::Candidate(7, 3));
    EXPECT_NE(a, DealGenerator::Candidate(7, 4));
    EXPECT_NE(a, DealGenerator::Candidate(8, 3));
    EXPECT_TRUE(a.IsComplete());
    // Pinned: a seed names the same deal on every machine and compiler.
    EXPECT_EQ(Deal::Shuffled(1).ToText().substr(0, 40), "3|Club_7|Diamond_7|Heart_12|Spade_11|Spa");
}

} // namespace corvella
