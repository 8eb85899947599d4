// The solver's solutions played on the rules alone, with no engine: the rules must accept
// every step of every solution the solver finds, end with the game won, and undo all the way
// back to the deal; on the way, the auto-collect test must agree with the chain played out.
// Cheap enough to run over many deal files; the table-level replay (SolverReplayGameTest)
// plays a few of them by pointer.

#include "RulesPosition.h"

#include "engine/ResourceLoader.h"
#include "model/CardRecord.h"
#include "solver/Deal.h"
#include "solver/KlondikeSolver.h"
#include "solver/SolutionStep.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvella::testing {
namespace {

class SolverReplayRulesTest : public ::testing::TestWithParam<DrawCount> {};

TEST_P(SolverReplayRulesTest, EverySolutionIsLegalStepByStepAndWinsAndUndoesToTheDeal) {
    const DrawCount draw = GetParam();
    ResourceLoader resources{CORVELLA_ASSETS_DIR};
    int solved = 0;
    int collectable = 0; // positions of the solutions where the auto-collect test was true
    for (int file = 0; file < 20; ++file) {
        const std::string path = "SaveData/Draw" + std::to_string(CardsPerDraw(draw)) + "/" + std::to_string(file);
        SCOPED_TRACE(path);
        std::optional<std::string> text = resources.LoadText(path);
        ASSERT_TRUE(text.has_value());
        std::optional<Deal> deal = Deal::FromText(*text);
        std::optional<std::vector<CardRecord>> records = StringToCardRecordList(*text);
        ASSERT_TRUE(deal && records);

        SolveOptions options;
        options.DrawCount = CardsPerDraw(draw);
        options.NodeLimit = 4'000'000; // a budget, not a clock: the same verdict on every machine
        SolveResult result = KlondikeSolver(options).Solve(*deal);
        if (result.Outcome != SolveOutcome::Win) continue;
        ++solved;

        TableRules rules;
        rules.StartGame(*records, Terms(draw, Scoring::Standard));
        const TablePiles dealt = rules.Piles();
        const TableTally start = rules.Tally();
        for (size_t i = 0; i < result.Steps.size(); ++i) {
            const SolutionStep& step = result.Steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " " + step.ToString());
            ASSERT_FALSE(rules.IsWon()) << "won early";
            switch (step.Kind) {
            case SolutionStep::StepKind::Draw: ASSERT_GT(rules.Draw(), 0); break;
            case SolutionStep::StepKind::Redeal: ASSERT_TRUE(rules.Redeal()); break;
            case SolutionStep::StepKind::Move: ASSERT_TRUE(rules.Move(step.From, step.Count, step.To)); break;
            }
            // Near the end the auto-collect test turns true; it must agree with the chain.
            if (rules.Piles().Stock.empty()) {
                ASSERT_EQ(rules.CanCollectAll(), CollectChainWins(rules));
                collectable += rules.CanCollectAll() ? 1 : 0;
            }
        }
        EXPECT_TRUE(rules.IsWon());
        while (rules.Undo().Undone) {}
        EXPECT_EQ(rules.Piles(), dealt);
        EXPECT_EQ(rules.Tally(), start);
    }
    EXPECT_GT(solved, 10) << "most checked-in deal files are winnable within the budget";
    EXPECT_GT(collectable, 0);
}

INSTANTIATE_TEST_SUITE_P(DrawCounts, SolverReplayRulesTest, ::testing::Values(DrawCount::One, DrawCount::Three),
                         [](const ::testing::TestParamInfo<DrawCount>& test) {
                             return "Draw" + std::to_string(CardsPerDraw(test.param));
                         });

} // namespace
} // namespace corvella::testing
