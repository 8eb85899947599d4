#include "solver/KlondikeSolver.h"

#include "solver/Deadlock.h"
#include "solver/Move.h"
#include "solver/MoveGenerator.h"
#include "solver/MoveKeys.h"
#include "solver/Position.h"
#include "solver/RuleTables.h"
#include "solver/SolutionReplay.h"
#include "solver/StateTable.h"
#include "solver/ZobristKeys.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iterator>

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
// The search runs in passes: first short searches with restarts in varied move orders, by
// turns of the whole game and of a much smaller one without swaps and foundation cards
// coming back down, whose wins are real wins; then, in draw three, the same deal in draw
// one, whose losses are losses of draw three too (every draw-three line is a draw-one
// line); then, if none settled it, the complete search.

namespace corvella {

const char* SolveOutcomeName(SolveOutcome outcome) {
    switch (outcome) {
    case SolveOutcome::Win: return "win";
    case SolveOutcome::Lose: return "lose";
    case SolveOutcome::Unknown: return "unknown";
    }
    return "unknown";
}

namespace klondike {
namespace {

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

class Search {
public:
    Search(const SolveOptions& solveOptions, const TableLayout& layout)
        : options(solveOptions), layoutGiven(layout), pos(Position::FromLayout(layout)), table(solveOptions.TableByteLimit) {
        draw3 = options.DrawCount == 3;
        for (int f = 0; f < 4; ++f) {
            if (!layout.Foundations[f].empty()) startPileOfSuit[CodeSuit(layout.Foundations[f][0])] = 7 + f;
        }
    }

    SolveResult Run();

private:
    // --- keys ---
    int WasteClass(int waste, int talonSize) const { return klondike::WasteClass(draw3, waste, talonSize); }
    // One key for the exact position, for the cache of recent ones.
    static uint64_t ExactKey(uint64_t key, int wasteClass) { return key + static_cast<uint64_t>(wasteClass) * 0x9E3779B97F4A7C15ull; }

    // --- playing moves ---
    void UndoTo(size_t mark) {
        while (path.size() > mark) {
            pos.Undo(path.back());
            path.pop_back();
        }
    }
    void Play(const Move& m) {
        path.push_back(pos.Apply(m));
        if (m.Then) path.push_back(pos.Apply(MakeMove(m.Kind2, m.A2, m.B2, m.N2, 0)));
    }
    void AutoPlay();

    void FinishTrivially();

    bool Dfs();
    bool OutOfBudget();
    std::vector<SolutionStep> WriteSteps() const;

    SolveOptions options;
    const TableLayout& layoutGiven;
    bool draw3 = false;
    // The quick pass's searches of the smaller game leave out swaps and cards taken back
    // from foundations: a game whose wins are real wins, found fast, but whose losses say
    // nothing.
    bool restricted = false;
    uint64_t nodeCap = 0;   // this pass stops at this many positions (0: none)
    double timeCap = 0;     // ... or after this many seconds since the start (0: none)
    size_t peakBytes = 0;
    int jitter = 0;              // random spread added to move scores (restarts vary the order)
    uint64_t jitterState = 1;
    Position pos{};
    int startPileOfSuit[4] = {-1, -1, -1, -1};
    StateTable table;
    // The last keys stored, by their low bits: small enough to stay in cache, and most
    // repeated positions are recent ones, so most look-ups end here. Every key in it is also
    // in the table; a clash only overwrites.
    static constexpr size_t RecentMask = (size_t{1} << 15) - 1;
    std::vector<uint64_t> recent = std::vector<uint64_t>(RecentMask + 1, 0);
    std::vector<Played> path;
    std::vector<Move> moveStack;
    uint64_t nodes = 0;
    bool stopped = false;
    std::string stopNote;
    std::chrono::steady_clock::time_point begin;
    double cpuBegin = 0;
    // Seconds since the start by the clock the time limit counts.
    double Elapsed() const {
        if (options.LimitThreadCpuTime) return ThreadCpuSeconds() - cpuBegin;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
};

void Search::AutoPlay() {
    // Only the next card of each suit can go up; look for it only when it would be safe.
    for (bool moved = true; moved;) {
        moved = false;
        for (int suit = 0; suit < 4; ++suit) {
            int rank = pos.Found[suit] + 1;
            if (rank > 13 || !pos.SafeUp(suit, rank)) continue;
            int card = MakeCode(suit, rank);
            if ((pos.FaceUp >> card) & 1) {
                int c = pos.Column[card];
                if (pos.Index[card] == pos.Len[c] - 1) {
                    Play(MakeMove(MoveKind::ColumnToFoundation, c, 0, 1, 0));
                    moved = true;
                }
                continue;
            }
            if (draw3 || !((pos.TalonMask >> card) & 1)) continue;
            for (int i = 0; i < pos.TalonSize; ++i) {
                if (pos.Talon[i] == card) {
                    Play(MakeMove(MoveKind::TalonToFoundation, i + 1, 0, 1, 0));
                    moved = true;
                    break;
                }
            }
        }
    }
}

void Search::FinishTrivially() {
    // With nothing face down (and, in draw three, nothing left in the stock) the lowest card
    // off the foundations is always free and fits, so collecting never gets stuck.
    while (pos.FoundTotal < CardCodeCount) {
        bool moved = false;
        for (int c = 0; c < ColumnCount && !moved; ++c) {
            if (pos.Len[c] && pos.FitsFoundation(pos.Cards[c][pos.Len[c] - 1])) {
                Play(MakeMove(MoveKind::ColumnToFoundation, c, 0, 1, 0));
                moved = true;
            }
        }
        for (int i = 0; i < pos.TalonSize && !moved; ++i) {
            if (pos.FitsFoundation(pos.Talon[i])) {
                Play(MakeMove(MoveKind::TalonToFoundation, i + 1, 0, 1, 0));
                moved = true;
            }
        }
        if (!moved) return; // cannot happen; the replay check would catch it
    }
}

bool Search::OutOfBudget() {
    if (nodeCap && nodes >= nodeCap) {
        stopNote = "nodes";
        return true;
    }
    if (timeCap > 0 && (nodes & 1023) == 0) {
        if (Elapsed() >= timeCap) {
            stopNote = "time";
            return true;
        }
    }
    return false;
}

bool Search::Dfs() {
    struct Frame {
        size_t First, End, Next;
        size_t Mark;
        bool Applied;
    };
    std::vector<Frame> frames;
    size_t moveTop = 0;
    // Generates the moves, plays each one to learn the key it leads to (and whether it wins),
    // drops the ones leading to known positions and sorts the rest best first. Keys are
    // prefetched as they are made, so the table look-ups mostly find their slots cached.
    // Returns true when one of the moves wins (it is then left played).
    auto expand = [&]() -> bool {
        size_t room = moveTop + MoveGenerator::MaxMoves;
        if (moveStack.size() < room) moveStack.resize(std::max(moveStack.size() * 2, room));
        Move* moves = moveStack.data() + moveTop;
        int count = MoveGenerator(pos, draw3, restricted).Generate(moves);
        MoveKeys keys(pos, draw3);
        for (int i = 0; i < count; ++i) {
            size_t mark = path.size();
            if (keys.KeyWithoutPlaying(moves[i])) {
#ifndef NDEBUG
                Play(moves[i]);
                AutoPlay();
                assert(pos.Hash() == moves[i].Key && WasteClass(pos.Waste, pos.TalonSize) == moves[i].Waste);
                assert(!pos.TrivialWin(draw3) && pos.FoundTotal < CardCodeCount);
                UndoTo(mark);
#endif
            } else {
                Play(moves[i]);
                AutoPlay();
                if (pos.FoundTotal == CardCodeCount) return true;
                if (pos.TrivialWin(draw3)) {
                    FinishTrivially();
                    return true;
                }
                moves[i].Key = pos.Hash();
                moves[i].Waste = static_cast<uint8_t>(WasteClass(pos.Waste, pos.TalonSize));
                UndoTo(mark);
            }
            __builtin_prefetch(&recent[ExactKey(moves[i].Key, moves[i].Waste) & RecentMask]);
            table.Prefetch(moves[i].Key);
        }
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            uint64_t exact = ExactKey(moves[i].Key, moves[i].Waste);
            if (recent[exact & RecentMask] == exact || table.Contains(moves[i].Key, moves[i].Waste)) continue;
            moves[kept++] = moves[i];
        }
        if (jitter) {
            for (int i = 0; i < kept; ++i) {
                jitterState = jitterState * 6364136223846793005ull + 1442695040888963407ull;
                moves[i].Score += static_cast<int32_t>((jitterState >> 33) % static_cast<uint64_t>(jitter));
            }
        }
        count = kept;
        for (int i = 1; i < count; ++i) { // insertion sort, best first, stable
            Move m = moves[i];
            int j = i;
            for (; j > 0 && moves[j - 1].Score < m.Score; --j) moves[j] = moves[j - 1];
            moves[j] = m;
        }
        frames.push_back({moveTop, moveTop + static_cast<size_t>(count), moveTop, 0, false});
        moveTop += static_cast<size_t>(count);
        return false;
    };

    if (pos.FoundTotal == CardCodeCount) return true;
    if (pos.TrivialWin(draw3)) {
        FinishTrivially();
        return true;
    }
    if (Deadlocked(pos)) return false;
    table.Insert(pos.Hash(), WasteClass(pos.Waste, pos.TalonSize));
    ++nodes;
    if (expand()) return true;
    while (!frames.empty()) {
        Frame& f = frames.back();
        if (f.Applied) {
            UndoTo(f.Mark);
            f.Applied = false;
        }
        if (f.Next == f.End) {
            moveTop = f.First;
            frames.pop_back();
            continue;
        }
        const Move m = moveStack[f.Next++];
        StateTable::InsertResult inserted = table.Insert(m.Key, m.Waste);
        uint64_t exact = ExactKey(m.Key, m.Waste);
        recent[exact & RecentMask] = exact;
        if (inserted == StateTable::InsertResult::Present) continue;
        if (inserted == StateTable::InsertResult::Full) {
            stopped = true;
            stopNote = "memory";
            return false;
        }
        f.Mark = path.size();
        f.Applied = true;
        Play(m);
        AutoPlay();
        ++nodes;
        if (OutOfBudget()) {
            stopped = true;
            return false;
        }
        if (expand()) return true;
    }
    return false;
}

std::vector<SolutionStep> Search::WriteSteps() const {
    std::vector<SolutionStep> steps;
    int pileOfSuit[4];
    std::copy(std::begin(startPileOfSuit), std::end(startPileOfSuit), pileOfSuit);
    auto foundationPile = [&](int suit) {
        if (pileOfSuit[suit] < 0) {
            // An Ace takes the first foundation no suit holds yet.
            for (int pile = 7; pile < 11; ++pile) {
                if (std::find(std::begin(pileOfSuit), std::end(pileOfSuit), pile) == std::end(pileOfSuit)) {
                    pileOfSuit[suit] = pile;
                    break;
                }
            }
        }
        return pileOfSuit[suit];
    };
    auto reach = [&](const Played& p) {
        int w = p.OldWaste, n = p.OldTalon, q = p.M.A;
        auto drawTo = [&](int from, int to) {
            int per = draw3 ? 3 : 1;
            for (int at = from; at < to; at += per) steps.push_back(SolutionStep::MakeDraw());
        };
        bool forward = q >= w && (!draw3 || q == w || (q - w) % 3 == 0 || q == n);
        if (forward) {
            drawTo(w, q);
        } else {
            drawTo(w, n);
            steps.push_back(SolutionStep::MakeRedeal());
            drawTo(0, q);
        }
    };
    for (const Played& p : path) {
        const Played::Step& m = p.M;
        switch (m.Kind) {
        case MoveKind::TalonToFoundation:
            reach(p);
            steps.push_back(SolutionStep::MakeMove(-1, foundationPile(CodeSuit(p.Card)), 1));
            break;
        case MoveKind::TalonToColumn:
            reach(p);
            steps.push_back(SolutionStep::MakeMove(-1, m.B, 1));
            break;
        case MoveKind::ColumnToFoundation:
            steps.push_back(SolutionStep::MakeMove(m.A, foundationPile(CodeSuit(p.Card)), 1));
            break;
        case MoveKind::ColumnToColumn: steps.push_back(SolutionStep::MakeMove(m.A, m.B, m.N)); break;
        case MoveKind::FoundationToColumn: steps.push_back(SolutionStep::MakeMove(foundationPile(m.A), m.B, 1)); break;
        }
    }
    return steps;
}

// 1 1 2 1 1 2 4 1 1 2 1 1 2 4 8 ... (i from 1).
uint64_t Luby(int i) {
    uint64_t size = 1, power = 1;
    while (size < static_cast<uint64_t>(i)) {
        size = 2 * size + 1;
        power *= 2;
    }
    uint64_t k = static_cast<uint64_t>(i);
    while (size != k) {
        size /= 2;
        power /= 2;
        if (k > size) k -= size;
    }
    return power;
}

SolveResult Search::Run() {
    begin = std::chrono::steady_clock::now();
    cpuBegin = ThreadCpuSeconds();
    SolveResult result;
    AutoPlay();
    size_t root = path.size();
    auto restart = [&] {
        UndoTo(root);
        peakBytes = std::max(peakBytes, table.PeakBytes());
        table.Clear();
        std::fill(recent.begin(), recent.end(), 0);
        moveStack.clear();
        stopped = false;
    };

    // Quick pass: its share of the budget, as restarts with growing budgets. A search that
    // goes wrong early can spend long in a barren part of the game while another order of
    // equally rated moves wins at once; the restarts reorder them at random (seeded, so every
    // run repeats). They take turns between the restricted game, where most wins are found
    // fastest, and the whole game, for the deals that need swaps or foundation cards back.
    // A restricted search that ends without hitting its budget has seen the whole restricted
    // game, and another order would see the same; one of the whole game proves a loss.
    restricted = true;
    double share = std::clamp(options.QuickPassShare, 0.0, 1.0);
    uint64_t passNodes = options.NodeLimit ? static_cast<uint64_t>(static_cast<double>(options.NodeLimit) * share)
                                           : (options.TimeLimitSeconds > 0 ? ~uint64_t{0} : 4'000'000);
    double passSeconds = options.TimeLimitSeconds * share;
    bool won = false, lost = false;
    for (int attempt = 0; !won && share > 0 && passNodes > 0; ++attempt) {
        jitter = attempt == 0 ? 0 : 300;
        restricted = !options.QuickPassWholeGame || attempt % 2 == 0;
        jitterState = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(attempt + 1);
        // Budgets follow the Luby sequence (1 1 2 1 1 2 4 ...) in units of 2000 positions,
        // the first attempt, in the plain order, getting 4 units.
        uint64_t attemptNodes = 2000 * (attempt == 0 ? 4 : Luby(attempt));
        uint64_t used = nodes;
        uint64_t remaining = passNodes == ~uint64_t{0} ? attemptNodes : passNodes - std::min(passNodes, used);
        nodeCap = used + std::min(attemptNodes, remaining);
        timeCap = passSeconds;
        won = Dfs();
        lost = !won && !stopped && !restricted;
        if (won || !stopped || stopNote != "nodes" || nodeCap - used < attemptNodes) break;
        restart();
    }
    bool relaxedLoss = false;
    if (!won && !lost && draw3 && options.RelaxedPassShare > 0) {
        // Draw one, with every stock card within reach, can play every line draw three can
        // (both keep the stock's order; only which card shows differs), so a deal lost in
        // draw one is lost in draw three. Often a much smaller search; its wins say nothing.
        // It is the game in which every stock card is playable at any time: unlimited passes
        // bring any of them to the top and change nothing else, and its keys leave out the
        // waste size. So no wider relaxation of the stock is left to try.
        restart();
        SolveOptions relaxed = options;
        relaxed.DrawCount = 1;
        relaxed.QuickPassShare = 0;
        relaxed.RelaxedPassShare = 0;
        relaxed.NodeLimit = options.NodeLimit
                                ? std::max<uint64_t>(1, static_cast<uint64_t>(static_cast<double>(options.NodeLimit) * options.RelaxedPassShare))
                                : 0;
        relaxed.TimeLimitSeconds = options.TimeLimitSeconds > 0 ? std::max(1e-3, options.TimeLimitSeconds - Elapsed()) * options.RelaxedPassShare
                                                                : 0;
        if (relaxed.NodeLimit == 0 && relaxed.TimeLimitSeconds == 0) relaxed.NodeLimit = 4'000'000;
        Search draw1(relaxed, layoutGiven);
        SolveResult verdict = draw1.Run();
        nodes += verdict.Stats.Nodes;
        peakBytes = std::max(peakBytes, verdict.Stats.PeakTableBytes);
        relaxedLoss = verdict.Outcome == SolveOutcome::Lose;
    }
    if (!won && !lost && !relaxedLoss) {
        // The complete pass, in the plain order.
        restart();
        restricted = false;
        jitter = 0;
        nodeCap = options.NodeLimit;
        timeCap = options.TimeLimitSeconds;
        won = Dfs();
    }
    result.Stats.Nodes = nodes;
    result.Stats.States = table.Count();
    result.Stats.PeakTableBytes = std::max(peakBytes, table.PeakBytes());
    if (won) {
        result.Outcome = SolveOutcome::Win;
        result.Steps = WriteSteps();
    } else if (stopped) {
        result.Outcome = SolveOutcome::Unknown;
        result.Note = stopNote;
    } else {
        result.Outcome = SolveOutcome::Lose;
        result.Stats.LossFromOpenStock = relaxedLoss;
    }
    result.Stats.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    result.Stats.CpuSeconds = ThreadCpuSeconds() - cpuBegin;
    return result;
}

} // namespace
} // namespace klondike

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
    klondike::Search search(options, layout);
    result = search.Run();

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
