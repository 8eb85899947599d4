#include "solver/KlondikeSolver.h"

#include "solver/Search.h"
#include "solver/SolutionReplay.h"

// How the search stays exhaustive while it prunes.
//
// The search is a depth-first walk over positions with a closed set, so it visits every
// position its move generator can reach. A loss is proven when, from every position that
// has a winning line, the generator offers a first move of some winning line. A winning line
// can be rearranged without making it longer in what counts: first the moves that turn a
// card over or (draw three) take a card out of the stock, then the total. Each reduction
// below keeps such a line available:
//
// - Columns are interchangeable, so the closed set keys positions with columns unordered,
//   and only the first empty column is offered to a King. Foundations are keyed by what is
//   left on the table, which names each suit's height.
// - Draw one: every stock or waste card can be brought to the top by draws and redeals
//   alone, so the waste size is left out of the key and a stock card is played in one step
//   from wherever it lies. Draw three: waste sizes 0, n and the multiples of three reach
//   each other by draws and redeals alone and count as one; any other size w reaches w + 3,
//   w + 6, ... and those, so a position is not searched again with a waste size that one
//   already searched reaches by draws alone. Whatever the later one could play, the earlier
//   one can play with no more moves, since draws and redeals are not moves.
// - Safe moves: a card goes to its foundation at once, from a column top (and in draw one
//   also from the stock), when every card that could ever lie on it is up already (the
//   other colour one rank below and every card two ranks below); a winning line that left
//   it down stays winning with those cards' moves struck out. (Taking a card out of a
//   draw-three stock changes what later draws show, so there it stays an ordinary move.)
// - Moves that can wait: a move that turns nothing over and (in draw three) leaves the stock
//   alone can be put off until a later move needs it, so only moves whose use can still come
//   are made (see MoveUses). A swap of a run between the two same-rank, same-colour cards
//   that can hold it is made only together with its use, in one step: no two swaps share a
//   first use, so each can come right before its own. A foundation card whose use is a
//   single move of a kid onto it (from a column's face-up part or the stock) likewise comes
//   down only together with that move: the kid's move needs no other waiting move first.
// - In draw three, a stock card that fits its foundation goes there rather than onto a
//   column, and a lone card that turns a card over goes up rather than across: it can come
//   back down onto the same card when something is to be placed on it.
// - A move that turns a card over or takes a draw-three stock card, and could go onto either
//   of two exposed twins, goes onto one of them: a swap can move it to the other just before
//   the other is first used, which gives the same positions as the line that chose it.
// - A position in which some set of cards can never leave their places (each one's
//   foundation predecessor and both possible parents lie under cards of the set, and it
//   does not sit on a parent that could carry it away) is a dead end.
//
// The search runs in passes (Search): short searches with restarts, in draw three a search
// of draw one that can only prove a loss, then the complete search.
//
// Where each part lives: Position (the position and playing moves on it), MoveGenerator and
// MovePriority (the moves offered and their order), MoveUses (which moves can wait),
// MoveKeys (keys of the positions moves lead to, without playing them), Deadlock (dead
// ends), Search (the passes and the depth-first search).

namespace corvella {

const char* SolveOutcomeName(SolveOutcome outcome) {
    switch (outcome) {
    case SolveOutcome::Win: return "win";
    case SolveOutcome::Lose: return "lose";
    case SolveOutcome::Unknown: return "unknown";
    }
    return "unknown";
}

SolveOptions DealGenerationOptions(int drawCount, uint64_t nodeLimit) {
    SolveOptions options;
    options.DrawCount = drawCount;
    options.NodeLimit = nodeLimit;
    options.QuickPassShare = 0.25;
    options.RelaxedPassShare = 0.15;
    options.QuickPassWholeGame = false;
    return options;
}

KlondikeSolver::KlondikeSolver(const SolveOptions& solveOptions) : options(solveOptions) {}

SolveResult KlondikeSolver::Solve(const Deal& deal) const {
    SolveResult result = Solve(TableLayout::FromDeal(deal));
    if (result.Outcome == SolveOutcome::Win) {
        // Checked again from the deal itself, dealt by the checker's own rules.
        ReplayResult replay = ReplaySolution(deal, options.DrawCount, result.Steps);
        if (!replay.Won) {
            result.Outcome = SolveOutcome::Unknown;
            result.Note = "solution refused by the replay check: " + replay.Error;
            result.Steps.clear();
        }
    }
    return result;
}

SolveResult KlondikeSolver::Solve(const TableLayout& layout) const {
    SolveResult result;
    std::string problem = layout.Problem();
    if (!problem.empty()) {
        result.Note = problem;
        return result;
    }
    if (options.DrawCount != 1 && options.DrawCount != 3) {
        result.Note = "draw count must be 1 or 3";
        return result;
    }
    result = klondike::RunSearch(options, layout);

    if (result.Outcome == SolveOutcome::Win) {
        ReplayResult replay = ReplaySolution(layout, options.DrawCount, result.Steps);
        if (!replay.Won) {
            result.Outcome = SolveOutcome::Unknown;
            result.Note = "solution refused by the replay check: " + replay.Error;
            result.Steps.clear();
        }
    }
    return result;
}

} // namespace corvella
