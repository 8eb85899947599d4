#include "solver/Search.h"

#include "solver/Deadlock.h"
#include "solver/Move.h"
#include "solver/MoveGenerator.h"
#include "solver/MoveKeys.h"
#include "solver/Position.h"
#include "solver/SolutionStep.h"
#include "solver/StateTable.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace corvella::klondike {

namespace {

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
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

// Internal to this file, so that the compiler sees every call of its per-position steps
// and inlines them into the walk.
class Search {
public:
    // The layout must be one that TableLayout::Problem accepts, and must outlive the search.
    Search(const SolveOptions& solveOptions, const TableLayout& layout);

    // Runs the passes once; the result's steps are not yet checked by the replay checker.
    SolveResult Run();
    // Runs the passes on for about `budget` more positions (0: to the end) and says whether
    // they are over; the search then holds its verdict (Result). A search run in pieces
    // visits the same positions in the same order as one run at once.
    bool Advance(uint64_t budget);
    SolveResult Result() const;
    uint64_t Nodes() const { return nodes; }

private:
    enum class PassOutcome { Won, Lost, Open };
    enum class Phase { Begin, Quick, Relaxed, Complete, Done };

    // --- passes ---
    PassOutcome QuickPass();
    bool RelaxedPassLoses();
    bool CompletePass();
    // Back to the position the passes start from, with an empty closed set.
    void Restart();

    // --- one depth-first search ---
    // True when it found a win, which `path` then holds; false when it ran out of positions
    // (a loss of the game it searched) or stopped (see `stopped`).
    bool Dfs();
    // Makes the next frame of the walk from the moves of the position reached. True when one
    // of them wins (it is then left played).
    bool Expand();
    // Fills in the key each move leads to, playing those MoveKeys cannot work out. True when
    // one of them wins; it is then left played.
    bool LearnKeys(Move* moves, int count);
    // Drops the moves that lead to positions already searched; returns how many are left.
    int DropKnown(Move* moves, int count) const;
    // Best first, with the restarts' random spread; equal scores keep the generator's order.
    void Order(Move* moves, int count);
    bool OutOfBudget();
    // The piece's budget is used up: the walk stops where it is and goes on from there.
    bool PieceOver() const { return pieceEnd && nodes >= pieceEnd; }

    // --- playing moves ---
    void Play(const Move& m) {
        path.push_back(pos.Apply(m));
        if (m.Then) path.push_back(pos.Apply(MakeMove(m.Kind2, m.A2, m.B2, m.N2, 0)));
    }
    void UndoTo(size_t mark) {
        while (path.size() > mark) {
            pos.Undo(path.back());
            path.pop_back();
        }
    }
    // Plays the safe moves (see the solver's notes) until none is left.
    void AutoPlay();
    // Collects the cards once Position::TrivialWin holds.
    void FinishTrivially();
    int WasteClassHere() const { return WasteClass(draw3, pos.Waste, pos.TalonSize); }

    std::vector<SolutionStep> WriteSteps() const;
    // Seconds since the start by the clock the time limit counts.
    double Elapsed() const;

    // One key for the exact position, for the cache of recent ones.
    static uint64_t ExactKey(uint64_t key, int wasteClass) {
        return key + static_cast<uint64_t>(wasteClass) * 0x9E3779B97F4A7C15ull;
    }

    SolveOptions options;
    const TableLayout& layoutGiven;
    bool draw3 = false;
    // The quick pass's searches of the smaller game leave out swaps and cards taken back
    // from foundations: a game whose wins are real wins, found fast, but whose losses say
    // nothing.
    bool restricted = false;
    uint64_t nodeCap = 0; // this pass stops at this many positions (0: none)
    double timeCap = 0;   // ... or after this many seconds since the start (0: none)
    size_t peakBytes = 0;
    int jitter = 0; // random spread added to move scores (restarts vary the order)
    uint64_t jitterState = 1;
    Position pos{};
    size_t root = 0; // path length once the first safe moves are played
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

    // The walk: one frame per position on the path, its moves best first. Members, so that
    // a search run in pieces stands where it stopped between them.
    struct Frame {
        size_t First, End, Next;
        size_t Mark;
        bool Applied;
    };
    Phase phase = Phase::Begin;
    uint64_t pieceEnd = 0;   // the piece stops at this many positions (0: none)
    bool paused = false;     // the last Dfs stopped at the end of its piece
    bool walking = false;    // a Dfs stopped there: its frames hold the walk
    bool expandNext = false; // ... before making the moves of the position it reached
    std::vector<Frame> frames;
    size_t moveTop = 0;
    // The quick pass's restarts.
    double quickShare = 0;
    uint64_t quickPassNodes = 0;
    double quickPassSeconds = 0;
    int attempt = 0;
    bool attemptRunning = false;
    uint64_t attemptUsed = 0, attemptNodes = 0;
    // The draw-one search of the relaxed pass, and how many of its positions are counted.
    std::unique_ptr<Search> relaxedSearch;
    uint64_t relaxedCounted = 0;
    bool won = false, relaxedLoss = false;
    std::chrono::steady_clock::time_point begin;
    double cpuBegin = 0;
};

Search::Search(const SolveOptions& solveOptions, const TableLayout& layout)
    : options(solveOptions), layoutGiven(layout), draw3(solveOptions.DrawCount == 3), pos(Position::FromLayout(layout)),
      table(solveOptions.TableByteLimit, solveOptions.SpreadTableGrowth) {
    for (int f = 0; f < 4; ++f) {
        if (!layout.Foundations[f].empty()) startPileOfSuit[CodeSuit(layout.Foundations[f][0])] = 7 + f;
    }
}

SolveResult Search::Run() {
    Advance(0);
    return Result();
}

bool Search::Advance(uint64_t budget) {
    pieceEnd = budget ? nodes + budget : 0;
    paused = false;
    if (phase == Phase::Begin) {
        begin = std::chrono::steady_clock::now();
        cpuBegin = ThreadCpuSeconds();
        AutoPlay();
        root = path.size();
        phase = Phase::Quick;
    }
    if (phase == Phase::Quick) {
        PassOutcome quick = QuickPass();
        if (paused) return false;
        won = quick == PassOutcome::Won;
        bool lost = quick == PassOutcome::Lost;
        phase = won || lost ? Phase::Done : draw3 && options.RelaxedPassShare > 0 ? Phase::Relaxed : Phase::Complete;
    }
    if (phase == Phase::Relaxed) {
        relaxedLoss = RelaxedPassLoses();
        if (paused) return false;
        phase = relaxedLoss ? Phase::Done : Phase::Complete;
    }
    if (phase == Phase::Complete) {
        won = CompletePass();
        if (paused) return false;
        phase = Phase::Done;
    }
    return true;
}

// Quick pass: its share of the budget, as restarts with growing budgets. A search that
// goes wrong early can spend long in a barren part of the game while another order of
// equally rated moves wins at once; the restarts reorder them at random (seeded, so every
// run repeats). They take turns between the restricted game, where most wins are found
// fastest, and the whole game, for the deals that need swaps or foundation cards back.
// A restricted search that ends without hitting its budget has seen the whole restricted
// game, and another order would see the same; one of the whole game proves a loss.
Search::PassOutcome Search::QuickPass() {
    if (attempt == 0 && !attemptRunning) {
        restricted = true;
        quickShare = std::clamp(options.QuickPassShare, 0.0, 1.0);
        quickPassNodes = options.NodeLimit ? static_cast<uint64_t>(static_cast<double>(options.NodeLimit) * quickShare)
                                           : (options.TimeLimitSeconds > 0 ? ~uint64_t{0} : 4'000'000);
        quickPassSeconds = options.TimeLimitSeconds * quickShare;
    }
    for (; quickShare > 0 && quickPassNodes > 0; ++attempt) {
        if (!attemptRunning) {
            jitter = attempt == 0 ? 0 : 300;
            restricted = !options.QuickPassWholeGame || attempt % 2 == 0;
            jitterState = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(attempt + 1);
            // Budgets follow the Luby sequence (1 1 2 1 1 2 4 ...) in units of 2000 positions,
            // the first attempt, in the plain order, getting 4 units.
            attemptNodes = 2000 * (attempt == 0 ? 4 : Luby(attempt));
            attemptUsed = nodes;
            uint64_t remaining =
                quickPassNodes == ~uint64_t{0} ? attemptNodes : quickPassNodes - std::min(quickPassNodes, attemptUsed);
            nodeCap = attemptUsed + std::min(attemptNodes, remaining);
            timeCap = quickPassSeconds;
            attemptRunning = true;
        }
        bool attemptWon = Dfs();
        if (paused) return PassOutcome::Open;
        attemptRunning = false;
        if (attemptWon) return PassOutcome::Won;
        bool lost = !stopped && !restricted;
        if (!stopped || stopNote != "nodes" || nodeCap - attemptUsed < attemptNodes)
            return lost ? PassOutcome::Lost : PassOutcome::Open;
        Restart();
    }
    return PassOutcome::Open;
}

// Draw one, with every stock card within reach, can play every line draw three can (both
// keep the stock's order; only which card shows differs), so a deal lost in draw one is
// lost in draw three. Often a much smaller search; its wins say nothing. It is the game in
// which every stock card is playable at any time: unlimited passes bring any of them to the
// top and change nothing else, and its keys leave out the waste size. So no wider
// relaxation of the stock is left to try.
bool Search::RelaxedPassLoses() {
    if (!relaxedSearch) {
        Restart();
        SolveOptions relaxed = options;
        relaxed.DrawCount = 1;
        relaxed.QuickPassShare = 0;
        relaxed.RelaxedPassShare = 0;
        relaxed.NodeLimit = options.NodeLimit
                                ? std::max<uint64_t>(1, static_cast<uint64_t>(static_cast<double>(options.NodeLimit) *
                                                                              options.RelaxedPassShare))
                                : 0;
        relaxed.TimeLimitSeconds = options.TimeLimitSeconds > 0
                                       ? std::max(1e-3, options.TimeLimitSeconds - Elapsed()) * options.RelaxedPassShare
                                       : 0;
        if (relaxed.NodeLimit == 0 && relaxed.TimeLimitSeconds == 0) relaxed.NodeLimit = 4'000'000;
        relaxedSearch = std::make_unique<Search>(relaxed, layoutGiven);
    }
    // Its positions count towards this search's pieces as they are searched.
    uint64_t piece = pieceEnd ? pieceEnd - std::min(pieceEnd, nodes) : 0;
    if (pieceEnd && piece == 0) {
        paused = true;
        return false;
    }
    bool over = relaxedSearch->Advance(piece);
    nodes += relaxedSearch->nodes - relaxedCounted;
    relaxedCounted = relaxedSearch->nodes;
    if (!over) {
        paused = true;
        return false;
    }
    SolveResult verdict = relaxedSearch->Result();
    peakBytes = std::max(peakBytes, verdict.Stats.PeakTableBytes);
    relaxedSearch.reset();
    return verdict.Outcome == SolveOutcome::Lose;
}

// The complete pass, in the plain order, with what is left of the budget.
bool Search::CompletePass() {
    if (!walking) {
        Restart();
        restricted = false;
        jitter = 0;
        nodeCap = options.NodeLimit;
        timeCap = options.TimeLimitSeconds;
    }
    return Dfs();
}

void Search::Restart() {
    UndoTo(root);
    peakBytes = std::max(peakBytes, table.PeakBytes());
    table.Clear();
    std::fill(recent.begin(), recent.end(), 0);
    moveStack.clear();
    frames.clear();
    moveTop = 0;
    stopped = false;
}

SolveResult Search::Result() const {
    SolveResult result;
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

bool Search::Expand() {
    size_t room = moveTop + MoveGenerator::MaxMoves;
    if (moveStack.size() < room) moveStack.resize(std::max(moveStack.size() * 2, room));
    Move* moves = moveStack.data() + moveTop;
    int count = MoveGenerator(pos, draw3, restricted).Generate(moves);
    if (LearnKeys(moves, count)) return true;
    count = DropKnown(moves, count);
    Order(moves, count);
    frames.push_back({moveTop, moveTop + static_cast<size_t>(count), moveTop, 0, false});
    moveTop += static_cast<size_t>(count);
    return false;
}

bool Search::Dfs() {
    paused = false;
    if (!walking) {
        frames.clear();
        moveTop = 0;
        if (pos.FoundTotal == CardCodeCount) return true;
        if (pos.TrivialWin(draw3)) {
            FinishTrivially();
            return true;
        }
        if (Deadlocked(pos)) return false;
        table.Insert(pos.Hash(), WasteClassHere());
        ++nodes;
        if (Expand()) return true;
    } else {
        walking = false;
        if (expandNext && Expand()) return true;
    }
    expandNext = false;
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
        if (PieceOver()) {
            // Goes on from here, with this position's moves still to be made.
            paused = walking = expandNext = true;
            return false;
        }
        if (Expand()) return true;
    }
    return false;
}

bool Search::LearnKeys(Move* moves, int count) {
    MoveKeys keys(pos, draw3);
    for (int i = 0; i < count; ++i) {
        size_t mark = path.size();
        if (keys.KeyWithoutPlaying(moves[i])) {
#ifndef NDEBUG
            Play(moves[i]);
            AutoPlay();
            assert(pos.Hash() == moves[i].Key && WasteClassHere() == moves[i].Waste);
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
            moves[i].Waste = static_cast<uint8_t>(WasteClassHere());
            UndoTo(mark);
        }
        // Prefetched as they are made, so that the look-ups in DropKnown mostly find their
        // slots cached.
        __builtin_prefetch(&recent[ExactKey(moves[i].Key, moves[i].Waste) & RecentMask]);
        table.Prefetch(moves[i].Key);
    }
    return false;
}

int Search::DropKnown(Move* moves, int count) const {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t exact = ExactKey(moves[i].Key, moves[i].Waste);
        if (recent[exact & RecentMask] == exact || table.Contains(moves[i].Key, moves[i].Waste)) continue;
        moves[kept++] = moves[i];
    }
    return kept;
}

void Search::Order(Move* moves, int count) {
    if (jitter) {
        for (int i = 0; i < count; ++i) {
            jitterState = jitterState * 6364136223846793005ull + 1442695040888963407ull;
            moves[i].Score += static_cast<int32_t>((jitterState >> 33) % static_cast<uint64_t>(jitter));
        }
    }
    for (int i = 1; i < count; ++i) { // insertion sort: the lists are short
        Move m = moves[i];
        int j = i;
        for (; j > 0 && moves[j - 1].Score < m.Score; --j) moves[j] = moves[j - 1];
        moves[j] = m;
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

double Search::Elapsed() const {
    if (options.LimitThreadCpuTime) return ThreadCpuSeconds() - cpuBegin;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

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

} // namespace

SolveResult RunSearch(const SolveOptions& options, const TableLayout& layout) { return Search(options, layout).Run(); }

struct SearchInPieces::Walk {
    Search search;
};

SearchInPieces::SearchInPieces(const SolveOptions& options, const TableLayout& layout)
    : walk(std::make_unique<Walk>(Walk{Search(options, layout)})) {}
SearchInPieces::~SearchInPieces() = default;
bool SearchInPieces::Advance(uint64_t budget) { return walk->search.Advance(budget); }
SolveResult SearchInPieces::Result() const { return walk->search.Result(); }
uint64_t SearchInPieces::Nodes() const { return walk->search.Nodes(); }

} // namespace corvella::klondike
