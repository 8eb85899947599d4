#include "solver/KlondikeSolver.h"

#include "solver/DealGenerator.h"
#include "solver/DealRandom.h"
#include "solver/SolutionReplay.h"

#include "SolverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <string>
#include <unordered_set>

namespace corvella {

using testing::Layout;

namespace {

SolveResult SolveLayout(const TableLayout& layout, int draw, double quickShare = SolveOptions{}.QuickPassShare,
                        double relaxedShare = SolveOptions{}.RelaxedPassShare) {
    SolveOptions options;
    options.DrawCount = draw;
    options.NodeLimit = 2'000'000;
    options.QuickPassShare = quickShare;
    options.RelaxedPassShare = relaxedShare;
    return KlondikeSolver(options).Solve(layout);
}

bool HasStep(const std::vector<SolutionStep>& steps, bool (*predicate)(const SolutionStep&)) {
    return std::any_of(steps.begin(), steps.end(), predicate);
}

} // namespace

// Small positions that each turn on one rule of this game.
TEST(KlondikeSolverTest, SmallPositionsFollowTheGameRules) {
    // 8S lies on 7S; both red nines are on their foundations, so the only way to uncover 7S is
    // to take a nine back down onto the black ten.
    TableLayout takeBack =
        Layout({9, 13, 6, 9}, {{"7S", "8S"}, {"", "TC"}, {"", "TH"}, {"", "JH"}, {"", "QH"}, {"", "KH"}, {"", "9S"}},
               "TS JS QS KS JC QC KC");
    // QH lies on the jack it needs; the black kings are under it. Only a King may take the
    // empty column, so the queen is stuck for good.
    TableLayout queenStuck = Layout({10, 13, 12, 12}, {{"KC KS JH", "QH"}, {}, {"", "KH"}});
    // Spades from nine up in the stock, nine drawn last: draw three shows JS, then the
    // last two cards with 9S on top.
    TableLayout lastTwo = Layout({13, 13, 8, 13}, {}, "KS QS JS TS 9S");
    // Three cards, the playable one first: draw three only ever shows the third, so the
    // spades have to be built down on kings and queens taken back from the foundations.
    TableLayout firstOfThree = Layout({13, 13, 8, 13}, {{"KS", "QS"}}, "9S TS JS");
    // Draw three with one card left over after a full group: 9S is the fourth.
    TableLayout lastOne = Layout({13, 13, 8, 13}, {}, "TS JS QS 9S KS");
    // Everything in the waste, the playable card at its bottom: a redeal brings it back in
    // draw one. Draw three never shows it, but the foundations can lend their kings and
    // queens to build the spades down on an empty column.
    TableLayout redeal = Layout({13, 13, 8, 13}, {}, "", "9S TS JS QS KS");
    // Draw three shows only 4H, which hides the red threes; it has nowhere to go but onto 5S,
    // which has to come down from its foundation onto 6H first. 4D could go onto 5S too,
    // but only the stock card's move gets the threes out.
    TableLayout stockCardOnFoundationCard = Layout({2, 2, 5, 13},
                                                   {{"", "6H"},
                                                    {"KD QD JD TD 9D 8D 7D 6D 5D", "4D"},
                                                    {"KH QH JH TH 9H 8H 7H", "5H"},
                                                    {"KS QS JS TS 9S 8S 7S", "6S"}},
                                                   "3D 3H 4H");

    struct Case {
        const char* Name;
        const TableLayout* Table;
        int Draw;
        SolveOutcome Expected;
        bool (*MustUse)(const SolutionStep&);
    };
    auto fromFoundation = [](const SolutionStep& s) {
        return s.Kind == SolutionStep::StepKind::Move && s.From >= 7 && s.To < 7;
    };
    const Case cases[] = {
        {"a card comes back from a foundation", &takeBack, 1, SolveOutcome::Win, fromFoundation},
        {"... in draw three too", &takeBack, 3, SolveOutcome::Win, fromFoundation},
        {"only kings go to empty columns", &queenStuck, 1, SolveOutcome::Lose, nullptr},
        {"... in draw three too", &queenStuck, 3, SolveOutcome::Lose, nullptr},
        {"draw three takes the last two", &lastTwo, 3, SolveOutcome::Win, nullptr},
        {"draw three takes the last one", &lastOne, 3, SolveOutcome::Win, nullptr},
        {"draw three never shows the first of three", &firstOfThree, 3, SolveOutcome::Win, fromFoundation},
        {"draw one shows every card", &firstOfThree, 1, SolveOutcome::Win, nullptr},
        {"the waste turns over", &redeal, 1, SolveOutcome::Win, nullptr},
        {"foundations lend cards", &redeal, 3, SolveOutcome::Win, fromFoundation},
        {"a foundation card comes down to take a stock card", &stockCardOnFoundationCard, 3, SolveOutcome::Win,
         fromFoundation},
    };
    for (const Case& c : cases) {
        SolveResult result = SolveLayout(*c.Table, c.Draw);
        EXPECT_EQ(result.Outcome, c.Expected) << c.Name << " " << result.Note;
        if (result.Outcome != SolveOutcome::Win) continue;
        EXPECT_TRUE(ReplaySolution(*c.Table, c.Draw, result.Steps).Won) << c.Name;
        if (c.MustUse) {
            EXPECT_TRUE(HasStep(result.Steps, c.MustUse)) << c.Name << ": " << SolutionToString(result.Steps);
        }
    }
}

TEST(KlondikeSolverTest, ImpossiblePositionsAreRefusedNotSolved) {
    TableLayout missing = Layout({13, 13, 13, 12}, {});
    SolveResult result = SolveLayout(missing, 1);
    EXPECT_EQ(result.Outcome, SolveOutcome::Unknown);
    EXPECT_NE(result.Note.find("51 cards"), std::string::npos) << result.Note;
    SolveOptions options;
    options.DrawCount = 2;
    EXPECT_EQ(KlondikeSolver(options).Solve(Layout({13, 13, 13, 13}, {})).Outcome, SolveOutcome::Unknown);
}

// Hand-made positions may pile far more cards into a column than a deal does.
TEST(KlondikeSolverTest, DeepColumnsAreSolvedLikeAnyOther) {
    // All 52 cards in column 0, each suit from its king down to its ace, clubs on top: the
    // cards come off one by one onto the foundations.
    TableLayout deep;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 13; rank >= 1; --rank)
            deep.Columns[0].Down.push_back(static_cast<CardCode>(MakeCode(suit, rank)));
    }
    deep.Columns[0].Up.push_back(deep.Columns[0].Down.back());
    deep.Columns[0].Down.pop_back();
    ASSERT_TRUE(deep.Problem().empty()) << deep.Problem();
    for (int draw : {1, 3}) {
        SolveResult result = SolveLayout(deep, draw);
        ASSERT_EQ(result.Outcome, SolveOutcome::Win) << result.Note;
        EXPECT_TRUE(ReplaySolution(deep, draw, result.Steps).Won);
    }
    // The other way up, with the king of hearts on top: once it has gone to an empty column
    // and the ace of clubs is up, the queen of hearts lies on the jack it needs.
    std::reverse(deep.Columns[0].Down.begin(), deep.Columns[0].Down.end());
    std::swap(deep.Columns[0].Down.back(), deep.Columns[0].Up.back());
    ASSERT_TRUE(deep.Problem().empty()) << deep.Problem();
    EXPECT_EQ(SolveLayout(deep, 1).Outcome, SolveOutcome::Lose);
}

TEST(KlondikeSolverTest, EveryWinOfRandomDealsReplaysFromTheDealText) {
    for (int draw : {1, 3}) {
        SolveOptions options;
        options.DrawCount = draw;
        options.NodeLimit = 50'000;
        KlondikeSolver solver(options);
        int wins = 0, redeals = 0;
        for (uint64_t i = 0; i < 40; ++i) {
            Deal deal = DealGenerator::Candidate(99, i);
            SolveResult result = solver.Solve(deal);
            if (result.Outcome != SolveOutcome::Win) continue;
            ++wins;
            std::optional<Deal> again = Deal::FromText(deal.ToText());
            ASSERT_TRUE(again);
            ReplayResult replay = ReplaySolution(*again, draw, result.Steps);
            EXPECT_TRUE(replay.Won) << "draw " << draw << " deal " << i << ": " << replay.Error;
            redeals +=
                HasStep(result.Steps, [](const SolutionStep& s) { return s.Kind == SolutionStep::StepKind::Redeal; });
        }
        // About 90 % and 80 % are winnable; many wins pass through the stock more than once.
        EXPECT_GE(wins, 20) << "draw " << draw;
        EXPECT_GE(redeals, 5) << "draw " << draw;
    }
}

// A plain breadth-first search over every legal action of the game, with none of the
// solver's reasoning, decides small random positions; the solver must agree on each.
namespace {

struct PlainTable {
    std::vector<std::pair<int, bool>> Columns[7]; // card, face up
    std::vector<int> Stock, Waste;                // top last
    std::vector<int> Foundations[4];

    std::string Key() const {
        std::string key;
        for (const auto& column : Columns) {
            for (auto [card, up] : column) key += static_cast<char>(card + (up ? 64 : 0) + 1);
            key += '|';
        }
        for (int card : Stock) key += static_cast<char>(card + 1);
        key += '|';
        for (int card : Waste) key += static_cast<char>(card + 1);
        for (const auto& pile : Foundations) key += static_cast<char>(pile.size() + 1);
        return key;
    }
    bool Won() const {
        return std::all_of(std::begin(Foundations), std::end(Foundations),
                           [](const std::vector<int>& p) { return p.size() == 13; });
    }
};

bool FitsColumn(int card, const std::vector<std::pair<int, bool>>& column) {
    if (column.empty()) return CodeRank(card) == 13;
    return CodeFitsOn(card, column.back().first);
}

bool FitsPile(int card, const std::vector<int>& pile) {
    if (pile.empty()) return CodeRank(card) == 1;
    return CodeSuit(pile.back()) == CodeSuit(card) && CodeRank(pile.back()) + 1 == CodeRank(card);
}

// Every table one legal action away.
std::vector<PlainTable> Successors(const PlainTable& t, int draw) {
    std::vector<PlainTable> out;
    if (!t.Stock.empty()) {
        PlainTable n = t;
        for (int i = 0; i < draw && !n.Stock.empty(); ++i) {
            n.Waste.push_back(n.Stock.back());
            n.Stock.pop_back();
        }
        out.push_back(n);
    } else if (!t.Waste.empty()) {
        PlainTable n = t;
        n.Stock.assign(t.Waste.rbegin(), t.Waste.rend());
        n.Waste.clear();
        out.push_back(n);
    }
    auto flip = [](std::vector<std::pair<int, bool>>& column) {
        if (!column.empty()) column.back().second = true;
    };
    if (!t.Waste.empty()) {
        int card = t.Waste.back();
        for (int c = 0; c < 7; ++c) {
            if (FitsColumn(card, t.Columns[c])) {
                PlainTable n = t;
                n.Waste.pop_back();
                n.Columns[c].push_back({card, true});
                out.push_back(n);
            }
        }
        for (int f = 0; f < 4; ++f) {
            if (FitsPile(card, t.Foundations[f])) {
                PlainTable n = t;
                n.Waste.pop_back();
                n.Foundations[f].push_back(card);
                out.push_back(n);
            }
        }
    }
    for (int s = 0; s < 7; ++s) {
        const auto& source = t.Columns[s];
        for (size_t i = 0; i < source.size(); ++i) {
            if (!source[i].second) continue;
            int base = source[i].first;
            for (int d = 0; d < 7; ++d) {
                if (d == s || !FitsColumn(base, t.Columns[d])) continue;
                PlainTable n = t;
                n.Columns[d].insert(n.Columns[d].end(), source.begin() + static_cast<long>(i), source.end());
                n.Columns[s].resize(i);
                flip(n.Columns[s]);
                out.push_back(n);
            }
        }
        if (!source.empty()) {
            for (int f = 0; f < 4; ++f) {
                if (FitsPile(source.back().first, t.Foundations[f])) {
                    PlainTable n = t;
                    n.Foundations[f].push_back(source.back().first);
                    n.Columns[s].pop_back();
                    flip(n.Columns[s]);
                    out.push_back(n);
                }
            }
        }
    }
    for (int f = 0; f < 4; ++f) {
        if (t.Foundations[f].empty()) continue;
        int card = t.Foundations[f].back();
        for (int c = 0; c < 7; ++c) {
            if (FitsColumn(card, t.Columns[c])) {
                PlainTable n = t;
                n.Foundations[f].pop_back();
                n.Columns[c].push_back({card, true});
                out.push_back(n);
            }
        }
    }
    return out;
}

// 1 won, 0 lost (every reachable table seen), -1 undecided within `cap` tables. Tables with
// more cards up and fewer face down are looked at first, so that a win is found early.
int PlainVerdict(const TableLayout& layout, int draw, size_t cap) {
    PlainTable start;
    for (int c = 0; c < 7; ++c) {
        for (CardCode code : layout.Columns[c].Down) start.Columns[c].push_back({code, false});
        for (CardCode code : layout.Columns[c].Up) start.Columns[c].push_back({code, true});
    }
    start.Stock.assign(layout.Stock.begin(), layout.Stock.end());
    start.Waste.assign(layout.Waste.begin(), layout.Waste.end());
    for (int f = 0; f < 4; ++f) start.Foundations[f].assign(layout.Foundations[f].begin(), layout.Foundations[f].end());
    auto progress = [](const PlainTable& t) {
        int score = 0;
        for (const auto& pile : t.Foundations) score += 4 * static_cast<int>(pile.size());
        for (const auto& column : t.Columns) {
            for (auto [card, up] : column) score -= up ? 0 : 5;
        }
        return score;
    };
    using Entry = std::pair<int, size_t>;
    std::vector<PlainTable> tables{start};
    std::priority_queue<Entry> open;
    open.push({progress(start), 0});
    std::unordered_set<std::string> seen{start.Key()};
    while (!open.empty()) {
        PlainTable t = tables[open.top().second];
        open.pop();
        if (t.Won()) return 1;
        for (PlainTable& n : Successors(t, draw)) {
            if (!seen.insert(n.Key()).second) continue;
            open.push({progress(n), tables.size()});
            tables.push_back(std::move(n));
        }
        if (seen.size() > cap) return -1;
    }
    return 0;
}

// Foundations built up to random heights, the other cards dealt at random into columns
// (face down, the last of each face up), the stock and the waste.
TableLayout RandomSmallPosition(DealRandom& random, int offTable, int usedColumns) {
    int heights[4] = {13, 13, 13, 13};
    for (int off = 0; off < offTable;) {
        int suit = static_cast<int>(random.Below(4));
        if (heights[suit] > 0) {
            --heights[suit];
            ++off;
        }
    }
    std::vector<CardCode> cards;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = heights[suit] + 1; rank <= 13; ++rank)
            cards.push_back(static_cast<CardCode>(MakeCode(suit, rank)));
    }
    for (size_t i = cards.size(); i > 1; --i) std::swap(cards[i - 1], cards[random.Below(static_cast<uint32_t>(i))]);
    TableLayout layout = Layout({heights[0], heights[1], heights[2], heights[3]}, {});
    size_t stock = random.Below(std::min<uint32_t>(5, static_cast<uint32_t>(cards.size()) + 1));
    size_t waste = random.Below(2);
    size_t next = 0;
    for (; next < stock && next < cards.size(); ++next) layout.Stock.push_back(cards[next]);
    for (size_t w = 0; w < waste && next < cards.size(); ++w, ++next) layout.Waste.push_back(cards[next]);
    // The used columns each get a card first, then the rest go to any of them; with few
    // columns the face-down cards lie deep and the position may well be lost.
    std::vector<CardCode> columns[7];
    for (int c = 0; next < cards.size(); ++next, ++c) {
        columns[c < usedColumns ? c : random.Below(static_cast<uint32_t>(usedColumns))].push_back(cards[next]);
    }
    for (int c = 0; c < 7; ++c) {
        if (columns[c].empty()) continue;
        layout.Columns[c].Up.push_back(columns[c].back());
        columns[c].pop_back();
        layout.Columns[c].Down = columns[c];
    }
    return layout;
}

} // namespace

TEST(KlondikeSolverTest, AgreesWithAPlainSearchOnSmallPositions) {
    // A win the plain search finds where the solver claimed a loss would show a pruning rule
    // cutting off winning lines; a plain search that runs out of tables confirms a loss.
    // Besides the usual passes, the complete search alone decides every position, so that
    // no win of the quick pass hides a winning line the complete one cuts off.
    struct Passes {
        const char* Name;
        double Quick, Relaxed;
    } passes[] = {{"all passes", SolveOptions{}.QuickPassShare, SolveOptions{}.RelaxedPassShare},
                  {"complete pass only", 0, 0}};
    for (const Passes& p : passes) {
        DealRandom random(20240601);
        int plainWins = 0, plainLosses = 0, solverLosses = 0;
        for (int i = 0; i < 200; ++i) {
            TableLayout layout = RandomSmallPosition(random, 16 + i % 12, 4 + i % 4);
            ASSERT_TRUE(layout.Problem().empty()) << layout.Problem();
            for (int draw : {1, 3}) {
                SolveResult result = SolveLayout(layout, draw, p.Quick, p.Relaxed);
                ASSERT_NE(result.Outcome, SolveOutcome::Unknown) << result.Note << " (" << p.Name << ")";
                int plain = PlainVerdict(layout, draw, 6'000);
                plainWins += plain == 1;
                plainLosses += plain == 0;
                solverLosses += result.Outcome == SolveOutcome::Lose;
                if (plain == 1) {
                    EXPECT_EQ(result.Outcome, SolveOutcome::Win)
                        << "position " << i << " draw " << draw << " (" << p.Name << ")";
                } else if (plain == 0) {
                    EXPECT_EQ(result.Outcome, SolveOutcome::Lose)
                        << "position " << i << " draw " << draw << " (" << p.Name << ")";
                }
            }
        }
        // Enough positions of each kind for the comparison to mean something.
        EXPECT_GE(plainWins, 200) << p.Name;
        EXPECT_GE(plainLosses, 20) << p.Name;
        EXPECT_GE(solverLosses, 30) << p.Name;
    }
}

// Draw three first tries to prove a loss in the game where every stock card is playable at
// any time, which is draw one. That proof must come for positions lost even there, and never
// for a position lost only in draw three: there the complete search has to prove it.
// (Positions found by the plain search above.)
TEST(KlondikeSolverTest, OpenStockProvesOnlyTheLossesOfDrawOne) {
    struct Case {
        const char* Name;
        TableLayout Table;
        bool LostInDrawOne;
    };
    const Case cases[] = {
        {"lost in draw one too",
         Layout({9, 2, 11, 6},
                {{"KS 7D TD KC", "JH"}, {"QC JC 3D 9C KD", "8C"}, {"6D 9D 8D JD", "TH"}, {"QS 7C 4D TC KH 5D", "QD"}},
                "QH"),
         true},
        {"... another, six columns in use",
         Layout({8, 6, 8, 4},
                {{"9S 6C", "QS"},
                 {"JH 5C TC QH 9C 7D", "8D"},
                 {"9D KC", "KS"},
                 {"KH 9H", "7C"},
                 {"JS TH JD", "8C"},
                 {"KD QD TS QC", "TD"}},
                "JC"),
         true},
        {"won in draw one, lost in draw three",
         Layout({8, 5, 10, 5},
                {{"9H KC KH JD JH", "QD"}, {"6C JS 8D 8C", "6D"}, {"JC KD TD 7C QC", "TC"}, {"QH 7D", "QS"}},
                "KS 9C TH", "9D"),
         false},
        {"... another",
         Layout({9, 9, 7, 7}, {{"9C JH KC KD JD", "QS"}, {"TD 8C KS", "QH"}, {"TH KH", "TC"}, {"TS JC", "9S"}},
                "8S JS QD", "QC"),
         false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.Table.Problem().empty()) << c.Name << ": " << c.Table.Problem();
        SolveResult three = SolveLayout(c.Table, 3);
        EXPECT_EQ(three.Outcome, SolveOutcome::Lose) << c.Name << " " << three.Note;
        EXPECT_EQ(three.Stats.LossFromOpenStock, c.LostInDrawOne) << c.Name;
        SolveResult one = SolveLayout(c.Table, 1);
        EXPECT_EQ(one.Outcome, c.LostInDrawOne ? SolveOutcome::Lose : SolveOutcome::Win) << c.Name;
        EXPECT_FALSE(one.Stats.LossFromOpenStock) << c.Name;
        EXPECT_EQ(PlainVerdict(c.Table, 3, 60'000), 0) << c.Name;
        EXPECT_EQ(PlainVerdict(c.Table, 1, 60'000), c.LostInDrawOne ? 0 : 1) << c.Name;
    }
}

} // namespace corvella
