#include "solver/KlondikeSolver.h"

#include "solver/Move.h"
#include "solver/MovePriority.h"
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
//   are made (see Uses below). A swap of a run between the two same-rank, same-colour cards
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
    bool KeyWithoutPlaying(Move& m, uint64_t columns, uint64_t safe, uint64_t tops) const;
    bool KeyAfterFoundationMove(Move& m, int card, uint64_t columns, uint64_t tops) const;
    bool KeyAfterPair(Move& m, uint64_t columns, uint64_t tops) const;
    // Column c left with its first `length` cards: turns the new top over in columnKey when
    // it is face down. False when that is the last face-down card and the game may be won.
    bool TurnOverIfDown(int c, int length, uint64_t& columnKey) const;
    // After a move, with these foundations, column tops and stock, a safe move would follow.
    bool SafeMoveFollows(const uint8_t* found, uint64_t tops, uint64_t talonMask) const {
        return (SafeCards(found) & (tops | (draw3 ? 0 : talonMask))) != 0;
    }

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

    // --- rules ---
    struct Uses;
    bool CanGoUpSoon(int card, const Uses& uses) const;
    bool CanHold(int card, const Uses& uses) const;
    bool CanComeOver(int card, const Uses& uses, int depth) const;
    bool StockCardCanHold(int card, const Uses& uses, int depth) const;
    bool NextCanFollow(int card, const Uses& uses) const;
    bool UpUseful(int column, int index, const Uses& uses) const;
    bool DownUseful(int card, const Uses& uses, int depth) const;
    int Generate(Move* out);
    // Of two columns whose tops are twins, the one to build on when either will do: the one
    // with fewer face-down cards, whose top is least in the way.
    int Preferred(int a, int b) const {
        return pos.Down[a] != pos.Down[b] ? (pos.Down[a] < pos.Down[b] ? a : b) : std::min(a, b);
    }
    bool Deadlocked() const;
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

// Fills in the key and waste class of the position a move leads to from the keys of the
// columns it changes, for the common moves after which no safe move follows and the game is
// not won: a run or a stock card onto a column, a foundation card down, a card up. Returns
// false for the others, which are played to learn their key. `columns` is pos.ColumnSum(),
// `safe` pos.SafeCards(), `tops` pos.Tops().
bool Search::KeyWithoutPlaying(Move& m, uint64_t columns, uint64_t safe, uint64_t tops) const {
    if (m.Then) return KeyAfterPair(m, columns, tops);
    const ZobristKeys& keys = Keys();
    switch (m.Kind) {
    case MoveKind::ColumnToColumn: {
        int s = m.A, d = m.B, first = pos.Len[s] - m.N;
        uint64_t run = 0;
        for (int i = first; i < pos.Len[s]; ++i) run ^= keys.Card[pos.Cards[s][i]];
        uint64_t from = pos.ColumnKey[s] ^ run;
        if (first > 0 && ((safe >> pos.Cards[s][first - 1]) & 1)) return false;
        if (!TurnOverIfDown(s, first, from)) return false;
        columns += Mix(from) - pos.ColumnMix[s] + Mix(pos.ColumnKey[d] ^ run) - pos.ColumnMix[d];
        m.Key = MakeKey(columns, pos.TalonKey);
        m.Waste = static_cast<uint8_t>(WasteClass(pos.Waste, pos.TalonSize));
        return true;
    }
    case MoveKind::TalonToColumn: {
        int card = pos.Talon[m.A - 1];
        if ((safe >> card) & 1) return false;
        if (pos.LastTakeMayWin(draw3)) return false;
        columns += Mix(pos.ColumnKey[m.B] ^ keys.Card[card]) - pos.ColumnMix[m.B];
        m.Key = MakeKey(columns, pos.TalonKey ^ keys.Talon[card]);
        m.Waste = static_cast<uint8_t>(WasteClass(m.A - 1, pos.TalonSize - 1));
        return true;
    }
    case MoveKind::FoundationToColumn: {
        // Only the suit's own next card could become safe, and that is this card, which the
        // generator never brings down when it would go straight back up.
        int card = MakeCode(m.A, pos.Found[m.A]);
        columns += Mix(pos.ColumnKey[m.B] ^ keys.Card[card]) - pos.ColumnMix[m.B];
        m.Key = MakeKey(columns, pos.TalonKey);
        m.Waste = static_cast<uint8_t>(WasteClass(pos.Waste, pos.TalonSize));
        return true;
    }
    case MoveKind::ColumnToFoundation: return KeyAfterFoundationMove(m, pos.Cards[m.A][pos.Len[m.A] - 1], columns, tops);
    case MoveKind::TalonToFoundation: return KeyAfterFoundationMove(m, pos.Talon[m.A - 1], columns, tops);
    default: return false;
    }
}

// A card going up can make others safe: the key is known without playing when none of them
// lies where the safe moves take cards from (a column top, or in draw one the stock).
bool Search::KeyAfterFoundationMove(Move& m, int card, uint64_t columns, uint64_t tops) const {
    if (pos.FoundTotal + 1 == CardCodeCount) return false;
    uint8_t found[4] = {pos.Found[0], pos.Found[1], pos.Found[2], pos.Found[3]};
    ++found[Rules().Suit[card]];
    const ZobristKeys& keys = Keys();
    if (m.Kind == MoveKind::TalonToFoundation) {
        if (SafeMoveFollows(found, tops, pos.TalonMask & ~(uint64_t{1} << card))) return false;
        if (pos.LastTakeMayWin(draw3)) return false;
        m.Key = MakeKey(columns, pos.TalonKey ^ keys.Talon[card]);
        m.Waste = static_cast<uint8_t>(WasteClass(m.A - 1, pos.TalonSize - 1));
        return true;
    }
    int s = m.A, top = pos.Len[s] - 1;
    tops &= ~(uint64_t{1} << card);
    uint64_t from = pos.ColumnKey[s] ^ keys.Card[card];
    if (top > 0) tops |= uint64_t{1} << pos.Cards[s][top - 1];
    if (!TurnOverIfDown(s, top, from)) return false;
    if (SafeMoveFollows(found, tops, pos.TalonMask)) return false;
    columns += Mix(from) - pos.ColumnMix[s];
    m.Key = MakeKey(columns, pos.TalonKey);
    m.Waste = static_cast<uint8_t>(WasteClass(pos.Waste, pos.TalonSize));
    return true;
}

// The same for the two moves of a pair: a swap of a run onto the other twin (its source's
// card under the run stays face up) or a foundation card down, then the move that uses it,
// which lands on the card just exposed or brought down, or takes that card up.
bool Search::KeyAfterPair(Move& m, uint64_t columns, uint64_t tops) const {
    const ZobristKeys& keys = Keys();
    uint64_t columnKey[ColumnCount];
    std::copy(std::begin(pos.ColumnKey), std::end(pos.ColumnKey), columnKey);
    uint8_t found[4] = {pos.Found[0], pos.Found[1], pos.Found[2], pos.Found[3]};
    uint64_t talonKey = pos.TalonKey, talonMask = pos.TalonMask;
    int waste = pos.Waste, talonSize = pos.TalonSize, foundTotal = pos.FoundTotal;
    uint32_t changed = 0;
    auto toggle = [&](int c, int card) {
        columnKey[c] ^= keys.Card[card];
        changed |= 1u << c;
    };
    // Column c, whose cards in the position it keeps, left with the first `length` of them.
    auto uncover = [&](int c, int length) {
        if (length > 0) tops |= uint64_t{1} << pos.Cards[c][length - 1];
        return TurnOverIfDown(c, length, columnKey[c]);
    };
    // The first move, and the card the second one lands on or takes up.
    int held;
    if (m.Kind == MoveKind::ColumnToColumn) {
        int from = m.A, to = m.B, first = pos.Len[from] - m.N;
        tops &= ~(uint64_t{1} << pos.Cards[to][pos.Len[to] - 1]);
        for (int i = first; i < pos.Len[from]; ++i) {
            toggle(from, pos.Cards[from][i]);
            toggle(to, pos.Cards[from][i]);
        }
        held = pos.Cards[from][first - 1];
        tops |= uint64_t{1} << held;
        if (m.Kind2 == MoveKind::ColumnToFoundation) {
            toggle(from, held);
            tops &= ~(uint64_t{1} << held);
            ++found[Rules().Suit[held]];
            ++foundTotal;
            if (!uncover(from, first - 1)) return false;
        }
    } else if (m.Kind == MoveKind::FoundationToColumn) {
        held = MakeCode(m.A, found[m.A]);
        --found[m.A];
        --foundTotal;
        if (pos.Len[m.B]) tops &= ~(uint64_t{1} << pos.Cards[m.B][pos.Len[m.B] - 1]);
        toggle(m.B, held);
        tops |= uint64_t{1} << held;
    } else {
        return false;
    }
    // The second move, when it places a card on `held`.
    switch (m.Kind2) {
    case MoveKind::ColumnToFoundation: break; // done above
    case MoveKind::ColumnToColumn: {
        int from = m.A2, first = pos.Len[from] - m.N2;
        tops &= ~(uint64_t{1} << held);
        for (int i = first; i < pos.Len[from]; ++i) {
            toggle(from, pos.Cards[from][i]);
            toggle(m.B2, pos.Cards[from][i]);
        }
        if (!uncover(from, first)) return false;
        break;
    }
    case MoveKind::TalonToColumn: {
        int card = pos.Talon[m.A2 - 1];
        tops &= ~(uint64_t{1} << held);
        tops |= uint64_t{1} << card;
        toggle(m.B2, card);
        talonKey ^= keys.Talon[card];
        talonMask ^= uint64_t{1} << card;
        waste = m.A2 - 1;
        --talonSize;
        if (pos.LastTakeMayWin(draw3)) return false;
        break;
    }
    case MoveKind::FoundationToColumn: {
        int card = MakeCode(m.A2, found[m.A2]);
        --found[m.A2];
        --foundTotal;
        tops &= ~(uint64_t{1} << held);
        tops |= uint64_t{1} << card;
        toggle(m.B2, card);
        break;
    }
    default: return false;
    }
    if (foundTotal == CardCodeCount) return false;
    if (SafeMoveFollows(found, tops, talonMask)) return false;
    for (int c = 0; c < ColumnCount; ++c) {
        if (changed & (1u << c)) columns += Mix(columnKey[c]) - pos.ColumnMix[c];
    }
    m.Key = MakeKey(columns, talonKey);
    m.Waste = static_cast<uint8_t>(WasteClass(waste, talonSize));
    return true;
}

bool Search::TurnOverIfDown(int c, int length, uint64_t& columnKey) const {
    if (length == 0 || length != pos.Down[c]) return true;
    if (pos.LastTurnMayWin(draw3)) return false;
    const ZobristKeys& keys = Keys();
    columnKey ^= keys.Down[c][length] ^ keys.Down[c][length - 1] ^ keys.Card[pos.Cards[c][length - 1]];
    return true;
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

// Which moves can wait. A move that turns no card over and (in draw three) leaves the stock
// alone can be put off until a later move needs it; moving it later past any move that does
// not need it keeps every line legal. So a winning line exists in which each such move is
// followed, up to its first use, only by other such moves. Those never turn a card over and
// never change which stock cards a draw-three pass shows, so a waiting move is only made
// when its use can come about that way: "Soon" below means face up on the table or showing
// in the stock (any stock card in draw one), "on a foundation" means at any height there,
// since cards above it can come down in the meantime. A waiting move with no use at all
// can go to the very end, where nothing is face down and the collection finishes the game.
struct Search::Uses {
    uint64_t Soon = 0;      // cards that can be picked up without turning a card or drawing anew
    uint64_t InReach = 0;   // stock and waste cards a draw can show now
    bool KingSoon = false;  // a King can reach an empty column
    bool KingWaiting = false; // ... by a move that can itself wait (from a foundation or a draw-one stock)
    bool GapUseful = false; // a column emptied now could be filled by a King
};

// `card` could make a move that a waiting move was waiting for (placing it on the card that
// move exposed or brought down): from the bottom of a face-up part, turning a card over or
// leaving a gap a King can take; from the twin of its target parent, if that swap is itself
// of use; from the stock (draw one: if a kid can follow it); from a foundation.
bool Search::CanComeOver(int card, const Uses& uses, int depth) const {
    if ((pos.FaceUp >> card) & 1) {
        int c = pos.Column[card], i = pos.Index[card];
        if (i == pos.Down[c]) return pos.Down[c] > 0 || uses.GapUseful;
        if (depth == 0) return true;
        int under = pos.Cards[c][i - 1];
        return CanGoUpSoon(under, uses) || CanComeOver(Rules().Twin[card], uses, depth - 1);
    }
    if ((pos.TalonMask >> card) & 1) return draw3 ? ((uses.InReach >> card) & 1) != 0 : StockCardCanHold(card, uses, 12);
    // From a foundation it comes down only to hold a kid in turn.
    if (!pos.OnFoundation(card)) return false;
    if (depth == 0) return true;
    for (int i = 0; i < 2; ++i) {
        int kid = Rules().Kid[card][i];
        if (kid != NoCard && CanComeOver(kid, uses, depth - 1)) return true;
    }
    return false;
}

// The cards of `card`'s suit between its foundation and it can all go up before it.
bool Search::CanGoUpSoon(int card, const Uses& uses) const {
    int suit = Rules().Suit[card];
    for (int rank = pos.Found[suit] + 1; rank < Rules().Rank[card]; ++rank) {
        if (!((uses.Soon >> MakeCode(suit, rank)) & 1)) return false;
    }
    return true;
}

// Something could be placed on `card` there: one of its kids soon, or one on a foundation.
bool Search::CanHold(int card, const Uses& uses) const {
    for (int i = 0; i < 2; ++i) {
        int kid = Rules().Kid[card][i];
        if (kid == NoCard) return false;
        if (CanComeOver(kid, uses, 3)) return true;
    }
    return false;
}

// Draw one: a stock card put on a column needs a kid to follow it from the table, a
// foundation, or the stock (that one needing a kid in turn).
bool Search::StockCardCanHold(int card, const Uses& uses, int depth) const {
    for (int i = 0; i < 2; ++i) {
        int kid = Rules().Kid[card][i];
        if (kid == NoCard) return false;
        if (((pos.FaceUp >> kid) & 1) || pos.OnFoundation(kid)) return true;
        if (((pos.TalonMask >> kid) & 1) && depth > 0 && StockCardCanHold(kid, uses, depth - 1)) return true;
    }
    return false;
}

// The suit's next card could follow `card` up: face up on the table or showing in the stock
// (draw one: a chain of stock cards of the suit that ends on the table).
bool Search::NextCanFollow(int card, const Uses& uses) const {
    for (int rank = Rules().Rank[card] + 1; rank <= 13; ++rank) {
        int next = MakeCode(Rules().Suit[card], rank);
        if ((pos.FaceUp >> next) & 1) return true;
        if (draw3) return ((uses.Soon >> next) & 1) != 0;
        if (!((pos.TalonMask >> next) & 1)) return false;
    }
    return false;
}

// The top card at (column, index) going up, not turning a card over, has a use to wait for:
// the suit's next card following it, the card under it going up or taking its twin, or (when
// it empties the column) a King taking the gap.
bool Search::UpUseful(int column, int index, const Uses& uses) const {
    int card = pos.Cards[column][index];
    if (NextCanFollow(card, uses)) return true;
    if (index == 0) return uses.GapUseful;
    return CanGoUpSoon(pos.Cards[column][index - 1], uses) || CanComeOver(Rules().Twin[card], uses, 2);
}

// The foundation card `card` brought down has a use to wait for: a kid coming over onto it,
// or the card under it on the foundation coming down too (with a parent and a use of its own).
bool Search::DownUseful(int card, const Uses& uses, int depth) const {
    if (CanHold(card, uses)) return true;
    int rank = Rules().Rank[card];
    if (rank - 1 < 2 || depth == 0) return false;
    int below = card - 1;
    bool placeable = false;
    for (int i = 0; i < 2; ++i) {
        int parent = Rules().Parent[below][i];
        placeable |= ((uses.Soon >> parent) & 1) || pos.OnFoundation(parent);
    }
    return placeable && DownUseful(below, uses, depth - 1);
}

int Search::Generate(Move* out) {
    const RuleTables& rules = Rules();
    int n = 0;
    int8_t topOf[CardCodeCount];
    std::memset(topOf, -1, sizeof topOf);
    int firstEmpty = -1, empties = 0;
    Uses uses;
    for (int c = 0; c < ColumnCount; ++c) {
        if (pos.Len[c]) {
            topOf[pos.Cards[c][pos.Len[c] - 1]] = static_cast<int8_t>(c);
            if (pos.Down[c] > 0 && rules.Rank[pos.Cards[c][pos.Down[c]]] == 13) uses.KingSoon = true;
        } else {
            ++empties;
            if (firstEmpty < 0) firstEmpty = c;
        }
    }
    StockReach stock = pos.Reach(draw3);
    const uint8_t* sizes = stock.Sizes;
    int reach = stock.Count;
    uint64_t inReach = stock.Cards;
    uses.Soon = pos.FaceUp | (draw3 ? inReach : pos.TalonMask);
    uses.InReach = inReach;
    for (int suit = 0; suit < 4; ++suit) {
        if (pos.Found[suit] == 13) uses.KingSoon = uses.KingWaiting = true;
        int king = MakeCode(suit, 13);
        if ((inReach >> king) & 1) {
            uses.KingSoon = true;
            if (!draw3) uses.KingWaiting = true;
        }
    }
    // A gap is used by a King; with a gap already open only a King that can itself wait
    // could take that one first.
    bool gapUseful = uses.KingSoon && (empties == 0 || uses.KingWaiting);
    uses.GapUseful = gapUseful;
    auto fitsFoundation = [&](int card) { return pos.Found[rules.Suit[card]] == rules.Rank[card] - 1; };
    auto add = [&](MoveKind kind, int a, int b, int count, int score) {
        out[n++] = MakeMove(kind, a, b, count, score);
    };

    // Column top to foundation. Unless it turns a card over, it waits for a use: the suit's
    // next card following it, or the card it uncovers going up or taking its twin, or the
    // column it empties taking a King.
    for (int c = 0; c < ColumnCount; ++c) {
        if (!pos.Len[c]) continue;
        int card = pos.Cards[c][pos.Len[c] - 1];
        if (!fitsFoundation(card)) continue;
        int score;
        if (pos.Len[c] - 1 == pos.Down[c] && pos.Down[c] > 0) {
            score = MoveScore(MovePriority::UpTurningOver, pos.Down[c]);
        } else {
            if (!UpUseful(c, pos.Len[c] - 1, uses)) continue;
            score = MoveScore(pos.Len[c] == 1 ? MovePriority::UpEmptyingColumn : MovePriority::UpWaiting);
        }
        add(MoveKind::ColumnToFoundation, c, 0, 1, score);
    }

    // Runs between columns.
    for (int s = 0; s < ColumnCount; ++s) {
        for (int i = pos.Down[s]; i < pos.Len[s]; ++i) {
            int base = pos.Cards[s][i];
            int count = pos.Len[s] - i;
            bool exposing = i == pos.Down[s] && pos.Down[s] > 0;
            // A lone card that turns a card over and fits its foundation goes up instead (it
            // can come down onto the same card later).
            if (exposing && count == 1 && fitsFoundation(base)) continue;
            if (rules.Rank[base] == 13) {
                // A King lies at the bottom of the face-up part; moving it to an empty column
                // is only a move when it uncovers a card (otherwise it swaps columns).
                if (exposing && firstEmpty >= 0) {
                    add(MoveKind::ColumnToColumn, s, firstEmpty, count, MoveScore(MovePriority::KingTurningOver, pos.Down[s]));
                }
                continue;
            }
            int targetA = topOf[rules.Parent[base][0]], targetB = topOf[rules.Parent[base][1]];
            if (targetA < 0 && targetB < 0) continue;
            int score;
            if (exposing) {
                score = MoveScore(MovePriority::RunTurningOver, pos.Down[s]);
            } else if (i == 0) {
                // The whole column moves: it waits until a King takes the gap.
                if (!gapUseful) continue;
                score = MoveScore(MovePriority::WholeColumnAcross);
            } else {
                // The run moves from a face-up card u to u's twin. That changes nothing but
                // which twin is exposed, so it is made only together with its use: u goes up,
                // or the run's twin goes onto u. (No two swaps share a first use, so in some
                // winning line each swap comes just before its use.)
                if (restricted) continue;
                int under = pos.Cards[s][i - 1];
                int twin = rules.Twin[base];
                for (int d : {targetA, targetB}) {
                    if (d < 0) continue;
                    auto pair = [&](MoveKind kind2, int a2, int b2, int n2, int pairScore) {
                        out[n++] = MakePair(MakeMove(MoveKind::ColumnToColumn, s, d, count, pairScore), kind2, a2, b2, n2);
                    };
                    // The second move may itself be one that waits; then it needs its own use.
                    if (fitsFoundation(under) && ((i - 1 == pos.Down[s] && pos.Down[s] > 0) || UpUseful(s, i - 1, uses))) {
                        pair(MoveKind::ColumnToFoundation, s, 0, 1, MoveScore(MovePriority::SwapThenUp));
                    }
                    if ((pos.FaceUp >> twin) & 1) {
                        int c = pos.Column[twin], j = pos.Index[twin];
                        bool turns = j == pos.Down[c] && pos.Down[c] > 0;
                        if (c != s && c != d && (turns || gapUseful)) {
                            pair(MoveKind::ColumnToColumn, c, s, pos.Len[c] - j,
                                 turns ? MoveScore(MovePriority::SwapThenRunTurningOver, pos.Down[c])
                                       : MoveScore(MovePriority::SwapThenWholeColumn));
                        }
                    } else if ((inReach >> twin) & 1) {
                        if (draw3 || StockCardCanHold(twin, uses, 12)) {
                            for (int k = 0; k < reach; ++k) {
                                if (pos.Talon[sizes[k] - 1] == twin) {
                                    pair(MoveKind::TalonToColumn, sizes[k], s, 1, MoveScore(MovePriority::SwapThenStockCard, 0, k));
                                }
                            }
                        }
                    } else if (pos.Found[rules.Suit[twin]] == rules.Rank[twin] && DownUseful(twin, uses, 3)) {
                        pair(MoveKind::FoundationToColumn, rules.Suit[twin], s, 1, MoveScore(MovePriority::SwapThenFoundationCard));
                    }
                }
                continue;
            }
            if (exposing && targetA >= 0 && targetB >= 0) {
                // Either twin will do: a swap can put the run on the other one later, just
                // before that one is needed.
                add(MoveKind::ColumnToColumn, s, Preferred(targetA, targetB), count, score);
                continue;
            }
            if (targetA >= 0) add(MoveKind::ColumnToColumn, s, targetA, count, score);
            if (targetB >= 0) add(MoveKind::ColumnToColumn, s, targetB, count, score);
        }
    }

    // Stock and waste cards. Draw three: taking a card out changes what later draws show,
    // so it is always a real choice. Draw one: every stock card stays within reach, so the
    // card waits for a use (the suit's next card following it up, or a kid going onto it).
    for (int k = 0; k < reach; ++k) {
        int q = sizes[k];
        int card = pos.Talon[q - 1];
        if (fitsFoundation(card) && (draw3 || NextCanFollow(card, uses))) {
            add(MoveKind::TalonToFoundation, q, 0, 1, MoveScore(MovePriority::StockUp, 0, k));
        }
        if (!draw3 && !StockCardCanHold(card, uses, 12)) continue;
        // Draw three: a card that fits its foundation goes there instead; it can come down
        // onto the same card later, when something is to be placed on it.
        if (draw3 && fitsFoundation(card)) continue;
        if (rules.Rank[card] == 13) {
            if (firstEmpty >= 0) add(MoveKind::TalonToColumn, q, firstEmpty, 1, MoveScore(MovePriority::StockKing, 0, k));
            continue;
        }
        int score = MoveScore(MovePriority::StockAcross, 0, k);
        int targetA = topOf[rules.Parent[card][0]], targetB = topOf[rules.Parent[card][1]];
        if (draw3 && targetA >= 0 && targetB >= 0) {
            add(MoveKind::TalonToColumn, q, Preferred(targetA, targetB), 1, score); // as above
            continue;
        }
        if (targetA >= 0) add(MoveKind::TalonToColumn, q, targetA, 1, score);
        if (targetB >= 0) add(MoveKind::TalonToColumn, q, targetB, 1, score);
    }

    // Foundation cards back down: each waits until a kid goes onto it, or until the card
    // under it on the foundation comes down too. Where that use is a single move of a kid
    // from a column's face-up part or the stock, the card comes down only together with it,
    // in one step (as with swaps, the wait can end right before its use); a use that needs
    // another waiting move first (a kid from a foundation or from its parent, the card under
    // it) lets the card come down on its own.
    for (int suit = 0; suit < 4 && !restricted; ++suit) {
        int rank = pos.Found[suit];
        if (rank < 2) continue;
        // Back on the table it would still be safe and go straight up again.
        if (pos.SafeUp(suit, rank)) continue;
        int card = MakeCode(suit, rank);
        int targets[2] = {-1, -1};
        if (rank == 13) {
            targets[0] = firstEmpty;
        } else {
            targets[0] = topOf[rules.Parent[card][0]];
            targets[1] = topOf[rules.Parent[card][1]];
        }
        if (targets[0] < 0 && targets[1] < 0) continue;
        bool alone = false;
        if (rank - 1 >= 2) {
            int below = card - 1;
            bool placeable = false;
            for (int i = 0; i < 2; ++i) {
                int parent = rules.Parent[below][i];
                placeable |= ((uses.Soon >> parent) & 1) || pos.OnFoundation(parent);
            }
            alone = placeable && DownUseful(below, uses, 2);
        }
        for (int i = 0; i < 2 && !alone; ++i) {
            int kid = rules.Kid[card][i];
            if (kid == NoCard) break;
            bool fromParent = ((pos.FaceUp >> kid) & 1) && pos.Index[kid] > pos.Down[pos.Column[kid]];
            if ((fromParent || pos.OnFoundation(kid)) && CanComeOver(kid, uses, 3)) alone = true;
        }
        for (int t : targets) {
            if (t < 0) continue;
            if (alone) {
                add(MoveKind::FoundationToColumn, suit, t, 1, MoveScore(MovePriority::DownAlone));
                continue;
            }
            auto pair = [&](MoveKind kind2, int a2, int b2, int n2, int pairScore) {
                out[n++] = MakePair(MakeMove(MoveKind::FoundationToColumn, suit, t, 1, pairScore), kind2, a2, b2, n2);
            };
            for (int i = 0; i < 2; ++i) {
                int kid = rules.Kid[card][i];
                if (kid == NoCard) break;
                if ((pos.FaceUp >> kid) & 1) {
                    int c = pos.Column[kid], j = pos.Index[kid];
                    if (c == t || j != pos.Down[c] || !(pos.Down[c] > 0 || gapUseful)) continue;
                    pair(MoveKind::ColumnToColumn, c, t, pos.Len[c] - j,
                         pos.Down[c] > 0 ? MoveScore(MovePriority::DownThenRunTurningOver, pos.Down[c])
                                         : MoveScore(MovePriority::DownThenWholeColumn));
                } else if (((inReach >> kid) & 1) && (draw3 || StockCardCanHold(kid, uses, 12))) {
                    for (int k = 0; k < reach; ++k) {
                        if (pos.Talon[sizes[k] - 1] == kid) {
                            pair(MoveKind::TalonToColumn, sizes[k], t, 1, MoveScore(MovePriority::DownThenStockCard, 0, k));
                        }
                    }
                }
            }
        }
    }
    return n;
}

// Greatest set D of column cards (Kings excepted: an empty column can always take them in
// principle) such that for each card of D its foundation predecessors and both parents lie
// under cards of D (or are D cards under it), and it does not lie on a parent outside D that
// could carry it away. No card of such a set can ever be the first of the set to move.
bool Search::Deadlocked() const {
    int8_t column[CardCodeCount];
    int8_t index[CardCodeCount];
    std::memset(column, -1, sizeof column);
    bool inSet[CardCodeCount] = {};
    int members = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        for (int i = 0; i < pos.Len[c]; ++i) {
            int card = pos.Cards[c][i];
            column[card] = static_cast<int8_t>(c);
            index[card] = static_cast<int8_t>(i);
            if (CodeRank(card) != 13) {
                inSet[card] = true;
                ++members;
            }
        }
    }
    int highest[ColumnCount];
    auto covered = [&](int card) { return column[card] >= 0 && index[card] < highest[column[card]]; };
    for (bool changed = true; changed && members > 0;) {
        changed = false;
        for (int c = 0; c < ColumnCount; ++c) {
            highest[c] = -1;
            for (int i = pos.Len[c] - 1; i >= 0; --i) {
                if (inSet[pos.Cards[c][i]]) {
                    highest[c] = i;
                    break;
                }
            }
        }
        for (int card = 0; card < CardCodeCount; ++card) {
            if (!inSet[card]) continue;
            int suit = CodeSuit(card), rank = CodeRank(card);
            bool free = true;
            for (int r = pos.Found[suit] + 1; r < rank; ++r) {
                if (covered(MakeCode(suit, r))) {
                    free = false;
                    break;
                }
            }
            if (!free) {
                int a = MakeCode(OppositeA(suit), rank + 1), b = MakeCode(OppositeB(suit), rank + 1);
                free = !covered(a) || !covered(b);
            }
            if (!free) {
                int i = index[card];
                if (i > 0) {
                    int under = pos.Cards[column[card]][i - 1];
                    if (CodeFitsOn(card, under) && !inSet[under]) free = true;
                }
            }
            if (free) {
                inSet[card] = false;
                --members;
                changed = true;
            }
        }
    }
    return members > 0;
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
        if (moveStack.size() < moveTop + 512) moveStack.resize(std::max(moveStack.size() * 2, moveTop + 512));
        Move* moves = moveStack.data() + moveTop;
        int count = Generate(moves);
        uint64_t columns = pos.ColumnSum(), safe = pos.SafeCards(), tops = pos.Tops();
        for (int i = 0; i < count; ++i) {
            size_t mark = path.size();
            if (KeyWithoutPlaying(moves[i], columns, safe, tops)) {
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
    if (Deadlocked()) return false;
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
