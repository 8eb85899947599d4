#include "model/DealConfig.h"
#include "solver/KlondikeSolver.h"
#include "solver/SolutionReplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace corvella {

namespace {
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// The deal files shipped with the game: every one a complete deck, and a deal the solver
// wins (with the budget they were generated with, tools/dealstore/make-local-deals.sh) by a
// line the replay checker accepts.
TEST(DealFilesTest, EveryShippedDealIsWellFormedAndWinnable) {
    struct Set {
        int Draw;
        int Count;
    };
    for (Set set : {Set{1, Config::Draw1LocalCount}, Set{3, Config::Draw3LocalCount}}) {
        KlondikeSolver solver(DealGenerationOptions(set.Draw, 200'000));
        for (int n = 0; n < set.Count; ++n) {
            std::string path = std::string(CORVELLA_ASSETS_DIR) + "/SaveData/Draw" + std::to_string(set.Draw) + "/" +
                               std::to_string(n);
            std::optional<std::string> text = ReadFile(path);
            ASSERT_TRUE(text) << path;
            std::string error;
            std::optional<Deal> deal = Deal::FromText(*text, &error);
            ASSERT_TRUE(deal) << path << ": " << error;
            EXPECT_EQ(deal->ToText(), *text) << path << " is not in the canonical form";
            SolveResult result = solver.Solve(*deal);
            ASSERT_EQ(result.Outcome, SolveOutcome::Win) << path << " " << result.Note;
            EXPECT_TRUE(ReplaySolution(*deal, set.Draw, result.Steps).Won) << path;
        }
    }
}

// The first game ever is a forgiving deal: won without taking cards back from the
// foundations and with at most two passes through the stock.
TEST(DealFilesTest, TheFirstGameIsAnEasyWin) {
    std::optional<std::string> text = ReadFile(std::string(CORVELLA_ASSETS_DIR) + "/SaveData/Draw1/13");
    ASSERT_TRUE(text);
    SolveResult result = KlondikeSolver(DealGenerationOptions(1, 300)).Solve(*Deal::FromText(*text));
    ASSERT_EQ(result.Outcome, SolveOutcome::Win);
    int redeals = 0;
    for (const SolutionStep& step : result.Steps) {
        redeals += step.Kind == SolutionStep::StepKind::Redeal;
        EXPECT_FALSE(step.Kind == SolutionStep::StepKind::Move && step.From >= 7) << step.ToString();
    }
    EXPECT_LE(redeals, 2);
}

} // namespace corvella
