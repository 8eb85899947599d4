// The winnability watch against the solver's own verdicts, on the rules alone and on the
// real table: a won line stays "win" and silent, a loss a few moves after the last winnable
// position is said with the exact way back, and what the search cannot settle stays
// "unknown" and silent.

#include "core/SolverPosition.h"
#include "core/WinnabilityWatch.h"
#include "core/rules/TableRules.h"
#include "solver/Deal.h"
#include "solver/KlondikeSolver.h"

#include "TableFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace corvella::testing {
namespace {

// The deal record of a solver deal, entry 0 the stock's bottom as the game's records have it.
std::vector<CardRecord> DeckOf(uint64_t seed) {
    std::vector<CardRecord> deck;
    for (CardCode code : Deal::Shuffled(seed).Entries)
        deck.push_back({CodeRank(code), static_cast<CardSuit>(CodeSuit(code))});
    return deck;
}

std::vector<SolutionStep> Steps(const std::string& text) {
    std::optional<std::vector<SolutionStep>> steps = SolutionFromString(text);
    EXPECT_TRUE(steps.has_value()) << text;
    return steps.value_or(std::vector<SolutionStep>{});
}

SolveOutcome SolverVerdict(const TableRules& rules) {
    SolveOptions options;
    options.NodeLimit = 2'000'000;
    return KlondikeSolver(options).Solve(SolverLayout(rules.Piles())).Outcome;
}

// Deal 16 in draw one: winnable through the first nine of these moves, lost from the tenth
// on (a waste card played onto column 0 buries what the line needed); three moves follow.
const char* const LostLine = "D -1:1:1 4:1:1 4:3:1 D 0:4:1 D D -1:7:1 -1:0:1 D -1:3:1 D";
constexpr int LastWinnable = 9;
constexpr int FirstLost = 10;

// The watch on the rules alone; its settings live in the test's run.
class WatchTest : public ::testing::Test {
protected:
    RunContext context;
};

// Searches until the watch has nothing left to search, frame by frame.
void Settle(WinnabilityWatch& watch, const TableRules& rules) {
    for (int frame = 0; frame < 5000; ++frame) {
        watch.Follow(rules, true, 1.0 / 60);
        watch.Work();
        if (!watch.SearchesInFrames()) return;
    }
    ADD_FAILURE() << "the search did not end";
}

TEST_F(WatchTest, EachPositionOfALineGetsTheSolversVerdictAndALossTheExactWayBack) {
    TableRules rules;
    rules.StartGame(DeckOf(16), {});
    WinnabilityWatch watch;
    const std::vector<SolutionStep> line = Steps(LostLine);
    for (size_t i = 0; i <= line.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "after " << i << " moves");
        if (i > 0) {
            ASSERT_TRUE(PlayStep(rules, line[i - 1]));
        }
        Settle(watch, rules);
        const SolveOutcome expected = static_cast<int>(i) < FirstLost ? SolveOutcome::Win : SolveOutcome::Lose;
        ASSERT_EQ(SolverVerdict(rules), expected);
        EXPECT_EQ(watch.Verdict(), expected);
        if (expected == SolveOutcome::Lose) {
            EXPECT_EQ(watch.UndosToWinnable(), static_cast<int>(i) - LastWinnable);
        } else {
            EXPECT_EQ(watch.UndosToWinnable(), std::nullopt);
            EXPECT_FALSE(watch.WinningLine().empty());
        }
    }
}

TEST_F(WatchTest, ALossFoundOnlyAtTheEndIsTracedBackToTheLastWinnablePosition) {
    // The watch first sees the table when it is already lost: it searches back along the line.
    TableRules rules;
    rules.StartGame(DeckOf(16), {});
    for (const SolutionStep& step : Steps(LostLine)) ASSERT_TRUE(PlayStep(rules, step));
    WinnabilityWatch watch;
    Settle(watch, rules);
    EXPECT_EQ(watch.Verdict(), SolveOutcome::Lose);
    const int moves = static_cast<int>(rules.History().size());
    EXPECT_EQ(watch.UndosToWinnable(), moves - LastWinnable);

    // Undos within the lost stretch stay lost, and the way back shortens; at the last winnable
    // position and before it the table is winnable: all known without a search.
    struct Back {
        int Length; // moves left after the undos
        SolveOutcome Verdict;
        std::optional<int> WayBack;
    };
    const Back backs[] = {{11, SolveOutcome::Lose, 11 - LastWinnable},
                          {FirstLost, SolveOutcome::Lose, 1},
                          {LastWinnable, SolveOutcome::Win, std::nullopt},
                          {3, SolveOutcome::Win, std::nullopt}};
    for (const Back& back : backs) {
        while (static_cast<int>(rules.History().size()) > back.Length) rules.Undo();
        watch.Follow(rules, true, 0);
        EXPECT_EQ(watch.Verdict(), back.Verdict) << back.Length;
        EXPECT_EQ(watch.UndosToWinnable(), back.WayBack) << back.Length;
    }
}

TEST_F(WatchTest, ASearchThatRunsOutOfPositionsStaysUnknown) {
    // Deal 6 in draw one is not settled within a small budget.
    WinnabilityWatch::PositionBudget = 40'000;
    TableRules rules;
    rules.StartGame(DeckOf(6), {});
    WinnabilityWatch watch;
    Settle(watch, rules);
    EXPECT_EQ(watch.Verdict(), SolveOutcome::Unknown);
    EXPECT_EQ(watch.UndosToWinnable(), std::nullopt);
    EXPECT_FALSE(watch.Speaks());
    EXPECT_FALSE(watch.SearchesInFrames());
}

// ---- On the table ---------------------------------------------------------------------

class WatchTableTest : public TableTest {
protected:
    // Plays a solver step through the table's own input: a tap on the stock, or a drag of
    // the step's cards onto its pile.
    void PlayOnTable(const SolutionStep& step) {
        if (step.Kind == SolutionStep::StepKind::Move) {
            const GamePlay::CardList& from = *table->PileList(step.From);
            ASSERT_GE(from.size(), static_cast<size_t>(step.Count));
            const CardElement& card = *from[from.size() - static_cast<size_t>(step.Count)];
            DragCardTo(CardName(card.CardNumber, card.CardSuit), step.To);
        } else {
            TapStock();
        }
        Run(0.3);
    }
    // Frames until the watch has nothing left to search.
    void SettleWatch() {
        for (int frame = 0; frame < 5000 && table->Watch().SearchesInFrames(); ++frame) Frame();
        EXPECT_FALSE(table->Watch().SearchesInFrames());
    }
    nlohmann::json WatchState() const { return TableAutomation::Watch(*table); }
    bool BannerShown() const {
        Node* banner = table->UiParneTransform->FindDescendant("WatchBanner");
        return banner && banner->IsActiveInHierarchy();
    }
};

TEST_F(WatchTableTest, AWinningLineStaysWinAndSilentAndItsNextMoveIsTheSmartHint) {
    OpenWithDeal(DeckOf(1));
    Run(3);
    SettleWatch();
    ASSERT_EQ(WatchState()["verdict"], "win");
    EXPECT_TRUE(WatchState()["undo"].is_null());

    for (int i = 0; i < 12; ++i) {
        const std::vector<SolutionStep> line = table->Watch().WinningLine();
        ASSERT_FALSE(line.empty());
        // The smart hint shows the line's next move, one hint; a long press asks for it.
        const Vec2 hint = LayoutPixels(table->UiParneTransform->Find("Bottom/BtnHint")->CanvasPosition());
        Pointer(PointerPhase::Down, hint);
        Run(0.7);
        ASSERT_EQ(table->HintInfoList.size(), 1u);
        const UserShowHintInfo& shown = table->HintInfoList.front();
        if (line.front().Kind == SolutionStep::StepKind::Move) {
            EXPECT_EQ(shown.FromColumn, line.front().From);
            EXPECT_EQ(shown.ToColumn, line.front().To);
        } else {
            EXPECT_EQ(shown.ToColumn, Pile::StockHint);
        }
        Pointer(PointerPhase::Up, hint);
        Run(0.1);
        EXPECT_TRUE(table->showHint) << "the long press's release ended its own hint";
        Run(2);

        // Following the line needs no search: the rest of the line wins.
        PlayOnTable(line.front());
        EXPECT_EQ(WatchState()["verdict"], "win");
        EXPECT_FALSE(table->Watch().SearchesInFrames());
        EXPECT_FALSE(BannerShown());
    }
    // A still table asks for no frames once the watch is done.
    Run(2);
    EXPECT_GT(engine->SecondsUntilNextFrame(), 0.0);
}

TEST_F(WatchTableTest, AProvenLossIsSaidAfterTheQuietStartAndItsButtonUndoesExactlyBack) {
    OpenWithDeal(DeckOf(16));
    Run(3);
    const std::vector<SolutionStep> line = Steps(LostLine);
    for (const SolutionStep& step : line) PlayOnTable(step);
    SettleWatch();
    const int moves = static_cast<int>(table->UserActionList.size());
    ASSERT_EQ(moves, static_cast<int>(line.size()));
    EXPECT_EQ(WatchState()["verdict"], "lose");
    EXPECT_EQ(WatchState()["undo"], moves - LastWinnable);

    // Quiet in the first seconds of the deal, then the banner.
    Run(WinnabilityWatch::QuietSeconds);
    ASSERT_TRUE(BannerShown());
    const int steps = Game().GameStep;
    TapNode("WatchBanner/BtnUndoToWinnable");
    Run(0.5);
    EXPECT_EQ(static_cast<int>(table->UserActionList.size()), LastWinnable);
    EXPECT_EQ(Game().GameStep, steps + (moves - LastWinnable)) << "each undo counts as a move";
    EXPECT_EQ(WatchState()["verdict"], "win");
    EXPECT_FALSE(BannerShown());
}

TEST_F(WatchTableTest, UnknownStaysSilentAndTheWatchCanBeSwitchedOff) {
    WinnabilityWatch::PositionBudget = 40'000;
    OpenWithDeal(DeckOf(6));
    Run(3);
    SettleWatch();
    Run(WinnabilityWatch::QuietSeconds);
    EXPECT_EQ(WatchState()["verdict"], "unknown");
    EXPECT_FALSE(BannerShown());
    EXPECT_GT(engine->SecondsUntilNextFrame(), 0.0);

    // Off: no search follows the table.
    PermanentData::Instance().WatchWinnable = false;
    TapStock();
    Run(0.3);
    EXPECT_FALSE(table->Watch().SearchesInFrames());
}

} // namespace
} // namespace corvella::testing
