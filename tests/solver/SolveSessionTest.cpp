#include "solver/SolveSession.h"

#include "solver/Deal.h"
#include "solver/KlondikeSolver.h"

#include "SolverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace corvella {

namespace {

SolveOptions Budget(int draw, uint64_t nodes) {
    SolveOptions options;
    options.DrawCount = draw;
    options.NodeLimit = nodes;
    return options;
}

// Runs the session in pieces of `piece` positions until it is done.
SolveResult InPieces(const SolveOptions& options, const TableLayout& layout, uint64_t piece, int& pieces) {
    SolveSession session(options, layout);
    pieces = 0;
    while (!session.Advance(piece)) ++pieces;
    return session.Result();
}

} // namespace

// Every pass (the quick restarts, the relaxed draw-one search of draw three, the complete
// search) stops and goes on in the middle: a walk cut into pieces must be the same walk.
TEST(SolveSessionTest, ASearchInPiecesReachesTheSameVerdictByTheSamePositions) {
    struct Case {
        int Draw;
        uint64_t Seed;
        uint64_t Nodes;
    };
    // Wins, losses of the complete search and of draw three's relaxed pass, and budgets
    // running out, in both draw counts.
    const Case cases[] = {{1, 1, 400'000}, {1, 17, 400'000}, {1, 6, 400'000}, {3, 2, 400'000},
                          {3, 4, 400'000}, {3, 6, 400'000},  {3, 17, 400'000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "draw " << c.Draw << " seed " << c.Seed);
        const TableLayout layout = TableLayout::FromDeal(Deal::Shuffled(c.Seed));
        const SolveOptions options = Budget(c.Draw, c.Nodes);
        const SolveResult whole = KlondikeSolver(options).Solve(layout);
        for (uint64_t piece : {uint64_t{1}, uint64_t{97}, uint64_t{5000}}) {
            int pieces = 0;
            // Pieces of 97 also spread the closed set's growth, as the browser's slices do.
            SolveOptions cutOptions = options;
            cutOptions.SpreadTableGrowth = piece == 97;
            const SolveResult cut = InPieces(cutOptions, layout, piece, pieces);
            EXPECT_EQ(cut.Outcome, whole.Outcome) << "pieces of " << piece;
            EXPECT_EQ(cut.Steps, whole.Steps) << "pieces of " << piece;
            EXPECT_EQ(cut.Stats.Nodes, whole.Stats.Nodes) << "pieces of " << piece;
            EXPECT_EQ(cut.Note, whole.Note) << "pieces of " << piece;
            if (whole.Stats.Nodes > 2 * piece) {
                EXPECT_GT(pieces, 1);
            }
        }
    }
}

TEST(SolveSessionTest, AnImpossibleLayoutIsDoneAtOnceAsUnknownWithItsProblem) {
    TableLayout broken = TableLayout::FromDeal(Deal::Shuffled(3));
    broken.Stock.pop_back();
    SolveSession session(Budget(1, 1000), broken);
    EXPECT_TRUE(session.Done());
    EXPECT_EQ(session.Result().Outcome, SolveOutcome::Unknown);
    EXPECT_FALSE(session.Result().Note.empty());
}

} // namespace corvella

namespace corvella {

// A hand-made table with more cards in the stock and waste than a deal leaves them (the
// solver's talon holds 24) is refused as a problem, never searched past its end.
TEST(SolveSessionTest, MoreThanTwentyFourCardsInTheStockAndWasteAreAProblemNotASearch) {
    TableLayout layout = TableLayout::FromDeal(Deal::Shuffled(7));
    ASSERT_TRUE(layout.Problem().empty());
    layout.Waste.push_back(layout.Columns[0].Up.back());
    layout.Columns[0].Up.pop_back();
    EXPECT_NE(layout.Problem().find("25 cards"), std::string::npos) << layout.Problem();
    SolveSession session(Budget(1, 1000), layout);
    EXPECT_TRUE(session.Advance(1000));
    EXPECT_EQ(session.Result().Outcome, SolveOutcome::Unknown);
}

} // namespace corvella
