/*
 * Checks how a deal record of 52 entries becomes the opening table: which entry lands where, how
 * long dealing takes and what a record of the wrong size leads to. The layout tests use an ordered
 * deck, so the card at an entry can be worked out from its index, and they run past the deal
 * before reading the columns. The first launch and a Vegas start go through the same opening and
 * check the state it leaves.
 */
#include "TableFixture.h"

namespace corvella::testing {
namespace {

// A deck in a fixed order: entry i is card i of the new-deck order (hearts 1..13, ...).
std::vector<CardRecord> OrderedDeal() {
    // Entry i has suit i / 13 and number i % 13 + 1, so entry 23 is number 11 of suit 1.
    std::vector<CardRecord> deal;
    for (int suit = 0; suit < 4; ++suit)
        for (int number = 1; number <= 13; ++number) deal.push_back({number, static_cast<CardSuit>(suit)});
    return deal;
}

std::string EntryName(const std::vector<CardRecord>& deal, int entry) {
    return CardName(deal[static_cast<size_t>(entry)].Number, deal[static_cast<size_t>(entry)].CardSuit);
}

using DealTableTest = TableTest;

TEST_F(DealTableTest, FirstLaunchDealsTheFirstDealFileInDrawOne) {
    Open();
    EXPECT_TRUE(PermanentData::Instance().FirstPlayGame);
    EXPECT_TRUE(Game().WinDeal);
    EXPECT_EQ(Game().Draw3Card, DrawCount::One);
    EXPECT_EQ(Game().StartGameDrawStatus, DrawCount::One);
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 1);
    std::optional<std::string> file = resources.LoadText("SaveData/Draw1/13");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(CardRecordListToString(Game().CardRecordList), *file);
    Run(1.0);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    // The columns take 1 + 2 + ... + 7 = 28 cards, which leaves 24 of the 52.
    EXPECT_EQ(table->WashedCardsList.size(), 24u);
}

TEST_F(DealTableTest, DealRecordEntriesGoToTheColumnsSweepBySweep) {
    const std::vector<CardRecord> deal = OrderedDeal();
    OpenWithDeal(deal);
    Run(1.0);
    // Sweep i starts at these entries and deals columns i..6 in increasing order.
    constexpr int SweepStart[7] = {51, 44, 38, 33, 29, 26, 24};
    // Column c gets one card from each of sweeps 0 to c, and in sweep i it lies c - i entries
    // below the start. Column 2 gets entries 51 - 2 = 49, 44 - 1 = 43 and 38, the first two face
    // down, marked '#'.
    for (int c = 0; c < 7; ++c) {
        std::string expected;
        for (int i = 0; i <= c; ++i) {
            if (i) expected += ' ';
            if (i < c) expected += '#';
            expected += EntryName(deal, SweepStart[i] - (c - i));
        }
        EXPECT_EQ(Column(c), expected) << "column " << c;
    }
    // The 24 cards left are entries 0..23, entry 23 on top.
    ASSERT_EQ(table->WashedCardsList.size(), 24u);
    EXPECT_EQ(CardName(table->WashedCardsList.back()->CardNumber, table->WashedCardsList.back()->CardSuit),
              EntryName(deal, 23));
    EXPECT_EQ(CardName(table->WashedCardsList.front()->CardNumber, table->WashedCardsList.front()->CardSuit),
              EntryName(deal, 0));
}

TEST_F(DealTableTest, TheDealTakesItsStaggerThenPlayBegins) {
    OpenWithDeal(OrderedDeal());
    EXPECT_EQ(Game().GameStatus, GameStatus::Start);
    EXPECT_TRUE(table->MaskForDeal->IsActiveSelf());
    // The time left is compared after adding back one frame of 1/60 second. The full deal is 28 *
    // 0.03 = 0.84 seconds, so the game is still in Start after 0.8 and in Playing after 0.9.
    EXPECT_NEAR(table->dealCardTime + 1.0f / 60, 28 * 0.03f, 1e-5);
    Run(0.8);
    EXPECT_EQ(Game().GameStatus, GameStatus::Start);
    Run(0.1);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    EXPECT_FALSE(table->MaskForDeal->IsActiveSelf());
    for (const auto& column : table->DealCardTotalList) EXPECT_FALSE(column.back()->IsBack());
}

TEST_F(DealTableTest, ADealRecordOfOtherThanFiftyTwoEntriesIsShuffledAnew) {
    for (size_t size : {51u, 53u}) {
        std::vector<CardRecord> deal = OrderedDeal();
        // Size 51 drops the last card, and size 53 adds a second ace of hearts.
        deal.resize(size, {1, CardSuit::Heart});
        GameData::ResetInstance();
        OpenWithDeal(deal);
        EXPECT_EQ(Game().CardRecordList.size(), 52u) << size;
        // Cutting the 53 entries back to 52 would give the ordered deck again, so this comparison
        // tells a new shuffle from a repaired record.
        EXPECT_NE(Game().CardRecordList, OrderedDeal()) << size;
        scene->Destroy();
        Frame();
    }
}

TEST_F(DealTableTest, VegasDrawOneHidesTheResetButtonFromTheStart) {
    OpenWithDeal(OrderedDeal(), DrawCount::One, Scoring::Vegas);
    EXPECT_EQ(Game().FlipCard, 1);
    EXPECT_EQ(Game().GameScore, -52);
    // Read without running the deal, so the button is hidden before play begins.
    EXPECT_FALSE(table->BtnResetBackCards->IsActiveSelf());
    EXPECT_TRUE(table->VegasSpriteGo->IsActiveSelf());
}

} // namespace
} // namespace corvella::testing
