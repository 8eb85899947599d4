// The solver's solutions played on the real table: each step through the same pointer input
// a player uses, so a solution the solver (and its own replay checker) accepts but the game's
// rules refuse, or a step the table carries out differently, shows here.

#include "TableFixture.h"

#include "engine/Tween.h"
#include "model/CardRecord.h"
#include "solver/Deal.h"
#include "solver/KlondikeSolver.h"
#include "solver/SolutionStep.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvella::testing {
namespace {

struct ReplayCase {
    DrawCount Draw;
    const char* File; // under SaveData/Draw<cards per draw>/
};

void PrintTo(const ReplayCase& c, std::ostream* out) { *out << "Draw" << CardsPerDraw(c.Draw) << "/" << c.File; }

class SolverReplayGameTest : public TableTest, public ::testing::WithParamInterface<ReplayCase> {
protected:
    // Lets frames run until no card is moving any more (and the redeal's input mask is off).
    void Settle() {
        Run(0.35);
        for (int i = 0; i < 600 && engine->GetTweens().Count() > 0; ++i) Frame();
    }

    // Every pile by card names, for the failure messages.
    std::string Table() const {
        std::string text = "stock [" + Stock() + "] waste [" + Waste() + "]";
        for (int k = 0; k < 7; ++k) text += " c" + std::to_string(k) + " [" + Column(k) + "]";
        for (int f = 0; f < 4; ++f) text += " f" + std::to_string(f) + " [" + Foundation(f) + "]";
        return text;
    }

    const GamePlay::CardList& PileCards(int pile) const {
        if (pile == Pile::Waste) return table->OpenCardsList;
        if (Pile::IsColumn(pile)) return table->DealCardTotalList[static_cast<size_t>(pile)];
        return table->CollectCardTotalList[static_cast<size_t>(pile - Pile::FirstFoundation)];
    }

    // Plays one step and checks the table did exactly that (a fatal failure if not).
    void PlayStep(const SolutionStep& step) {
        const size_t stock = table->WashedCardsList.size(), waste = table->OpenCardsList.size();
        switch (step.Kind) {
        case SolutionStep::StepKind::Draw: {
            ASSERT_GT(stock, 0u) << "a draw from an empty stock";
            TapStock();
            Settle();
            const size_t drawn = std::min<size_t>(stock, static_cast<size_t>(CardsPerDraw(Game().Draw3Card)));
            ASSERT_EQ(table->WashedCardsList.size(), stock - drawn);
            ASSERT_EQ(table->OpenCardsList.size(), waste + drawn);
            return;
        }
        case SolutionStep::StepKind::Redeal:
            ASSERT_EQ(stock, 0u) << "a redeal with cards left in the stock";
            TapAt(LayoutPixels(table->BtnResetBackCards->CanvasPosition()));
            Settle();
            ASSERT_EQ(table->WashedCardsList.size(), waste);
            ASSERT_TRUE(table->OpenCardsList.empty());
            return;
        case SolutionStep::StepKind::Move: {
            const GamePlay::CardList& from = PileCards(step.From);
            const size_t count = static_cast<size_t>(step.Count);
            ASSERT_GE(from.size(), count);
            const CardElement& base = *from[from.size() - count];
            ASSERT_FALSE(base.IsBack());
            const std::string name = CardName(base.CardNumber, base.CardSuit);
            const size_t fromSize = from.size(), toSize = PileCards(step.To).size();
            DragCardTo(name, step.To);
            Settle();
            ASSERT_EQ(base.CardColumn, step.To) << name << " did not land";
            ASSERT_EQ(PileCards(step.From).size(), fromSize - count);
            ASSERT_EQ(PileCards(step.To).size(), toSize + count);
            if (Pile::IsColumn(step.From) && !PileCards(step.From).empty()) {
                ASSERT_FALSE(PileCards(step.From).back()->IsBack()) << "the card under " << name << " was not turned";
            }
            return;
        }
        }
    }
};

TEST_P(SolverReplayGameTest, EverySolutionStepIsPlayedByPointerAndTheGameIsWon) {
    const ReplayCase& c = GetParam();
    const std::string path = "SaveData/Draw" + std::to_string(CardsPerDraw(c.Draw)) + "/" + c.File;
    std::optional<std::string> text = resources.LoadText(path);
    ASSERT_TRUE(text.has_value()) << path;
    std::optional<Deal> deal = Deal::FromText(*text);
    ASSERT_TRUE(deal.has_value()) << path;
    std::optional<std::vector<CardRecord>> records = StringToCardRecordList(*text);
    ASSERT_TRUE(records.has_value()) << path;

    SolveOptions options;
    options.DrawCount = CardsPerDraw(c.Draw);
    options.NodeLimit = 4'000'000; // a budget, not a clock: the same verdict on every machine
    SolveResult solved = KlondikeSolver(options).Solve(*deal);
    ASSERT_EQ(solved.Outcome, SolveOutcome::Win) << path << " " << solved.Note;

    OpenWithDeal(*records, c.Draw);
    Run(1.0);
    ASSERT_EQ(Game().GameStatus, GameStatus::Playing);
    ASSERT_EQ(table->WashedCardsList.size(), 24u);

    // The table's own lost-game test counts only useful moves (a card turned over, a column
    // emptied, a card home), so a line that needs a rearrangement or a card back from a
    // foundation may be called lost on the way (Draw3/18); its dialog leaves the table as it
    // is and play goes on, as a player who closes it would.
    for (size_t i = 0; i < solved.Steps.size(); ++i) {
        const SolutionStep& step = solved.Steps[i];
        ASSERT_NE(Game().GameStatus, GameStatus::Win) << "won before step " << i;
        SCOPED_TRACE(path + ": step " + std::to_string(i) + " " + step.ToString() + " on " + Table());
        PlayStep(step);
        if (::testing::Test::HasFatalFailure()) return;
    }
    for (int f = 0; f < 4; ++f) EXPECT_EQ(table->CollectCardTotalList[static_cast<size_t>(f)].size(), 13u) << f;
    EXPECT_TRUE(Game().GameStatus == GameStatus::Win || Game().GameStatus == GameStatus::Clear);
    EXPECT_TRUE(Played("win"));
    Run(2.0);
    EXPECT_EQ(Game().GameStatus, GameStatus::Clear) << "the win sequence ends";
}

// A few checked-in deal files of each draw count: the first-launch deal among them, and one
// (Draw3/18) whose solution takes cards back down from the foundations.
INSTANTIATE_TEST_SUITE_P(DealFiles, SolverReplayGameTest,
                         ::testing::Values(ReplayCase{DrawCount::One, "13"}, ReplayCase{DrawCount::One, "0"},
                                           ReplayCase{DrawCount::One, "57"}, ReplayCase{DrawCount::One, "99"},
                                           ReplayCase{DrawCount::Three, "0"}, ReplayCase{DrawCount::Three, "7"},
                                           ReplayCase{DrawCount::Three, "13"}, ReplayCase{DrawCount::Three, "18"},
                                           ReplayCase{DrawCount::Three, "19"}),
                         [](const ::testing::TestParamInfo<ReplayCase>& test) {
                             return "Draw" + std::to_string(CardsPerDraw(test.param.Draw)) + "File" + test.param.File;
                         });

} // namespace
} // namespace corvella::testing
