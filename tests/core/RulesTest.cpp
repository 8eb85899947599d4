// The rules on card values, driven directly with no engine: what each move is allowed, what
// it does, what it scores and what its undo gives back.

#include "RulesPosition.h"

#include "base/Random.h"
#include "core/rules/ScoreTable.h"
#include "persist/GameData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace corvella::testing {
namespace {

// Sets up small positions written as text, acts on the rules once or a few times, and compares
// piles, tally and history with values worked out by hand. Piles go by number throughout: -2 is
// the stock, -1 the waste, 0 to 6 the columns and 7 to 10 the foundations. Most positions hold
// only the cards a case needs, since the rules do not ask for a full deck. Each test builds its
// own rules, so the tests share no changing state and may run in any order.
constexpr Scoring Scorings[] = {Scoring::None, Scoring::Standard, Scoring::Vegas};

// Every scored move, made and then undone, in each scoring: the change is the game's, and the
// undo gives back the piles and the tally exactly.
TEST(RulesTest, EveryMoveScoresItsRowAndItsUndoTakesItBack) {
    // Standard and Vegas hold the expected change in score; without scoring it is 0. A card that
    // goes up and uncovers a face-down one earns both rewards in Standard, 10 + 5 = 15, while
    // Vegas pays just the 5 for going up.
    struct Case {
        const char* Name;
        RulesPosition Position;
        int From, Count, To;
        int Standard, Vegas;
    } cases[] = {
        {"waste to column", {"5S", "8D", {"9C"}, {}}, -1, 1, 0, 5, 0},
        {"waste to foundation", {"5S", "AH", {"9C"}, {}}, -1, 1, 7, 10, 5},
        {"column to foundation", {"5S", "", {"3S 2H"}, {"AH"}}, 0, 1, 7, 10, 5},
        {"foundation to column", {"5S", "", {"3C"}, {"AH 2H"}}, 7, 1, 0, -10, -5},
        {"column to column turning a card", {"5S", "", {"#KC 8D", "9C"}, {}}, 0, 1, 1, 5, 0},
        {"a run between columns", {"5S", "", {"9H 8S 7D", "9D"}, {}}, 0, 2, 1, 0, 0},
        {"column to foundation turning a card", {"5S", "", {"#KC AD"}, {}}, 0, 1, 8, 15, 5},
        {"a hop between foundations", {"5S", "", {"9C"}, {"AH"}}, 7, 1, 8, 0, 0},
    };
    for (Scoring scoring : Scorings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", scoring " + std::to_string(static_cast<int>(scoring)));
            TableRules rules = RulesAt(c.Position, Terms(DrawCount::One, scoring));
            // Makes sure the written position is itself valid, so that a slip in the table is not
            // taken for a fault in the move.
            ASSERT_EQ(rules.Piles().BrokenRule(), "");
            const TablePiles before = rules.Piles();
            const TableTally start = rules.Tally();
            ASSERT_TRUE(rules.Move(c.From, c.Count, c.To));
            const int expected = scoring == Scoring::Standard ? c.Standard : scoring == Scoring::Vegas ? c.Vegas : 0;
            // Compared as a difference because a Vegas game starts at -52: a card sent up leaves
            // -47, a change of 5.
            EXPECT_EQ(rules.Tally().Score - start.Score, expected);
            // Moving a card and turning the one beneath it make a single record, so one undo must
            // take back both.
            ASSERT_EQ(rules.History().size(), 1u);

            const UndoResult undone = rules.Undo();
            EXPECT_TRUE(undone.Undone);
            // Counts the cards carried back, not the one that is turned face down again.
            EXPECT_EQ(undone.Moved, c.Count);
            EXPECT_EQ(rules.Tally(), start);
            EXPECT_EQ(rules.Piles(), before);
            EXPECT_TRUE(rules.History().empty());
        }
    }
}

TEST(RulesTest, TheScoreTableHoldsEveryKindOnceAndOnlyTheDealIsKeptByUndo) {
    std::set<MoveKind> kinds;
    for (const ScoreRow& row : ScoreRows) {
        EXPECT_TRUE(kinds.insert(row.Kind).second);
        EXPECT_EQ(row.UndoReverses, row.Kind != MoveKind::Deal);
        for (Scoring scoring : Scorings) {
            // An undo costs exactly what the move earned, so +10 becomes -10. The deal is the
            // exception: its starting score is not given back.
            EXPECT_EQ(UndoScoreChange(row.Kind, scoring), row.UndoReverses ? -ScoreChange(row.Kind, scoring) : 0);
        }
        EXPECT_EQ(ScoreChange(row.Kind, Scoring::None), 0);
    }
    for (Scoring scoring : Scorings) EXPECT_EQ(ScoringOf(scoring), scoring);
    // Numbers that name no scoring fall back to None instead of being kept as they are.
    for (int mode : {0, 4, -1}) EXPECT_EQ(ScoringOf(Scoring{mode}), Scoring::None) << mode;
}

// The current-game record starts its games on its own (GameData::Init); it must start them as
// the deal's row of the score table and the Vegas passes say.
TEST(RulesTest, TheRecordStartsAGameAsTheRulesDo) {
    for (Scoring mode : Scorings) {
        for (DrawCount draw : {DrawCount::One, DrawCount::Three}) {
            // A record of its own for each pair, with mode and draw count set before Init, because
            // Init derives the score and passes from them.
            GameData game;
            game.ScoreMode = mode;
            game.Draw3Card = draw;
            game.Init();
            const TableTally start = TableRules::StartingTally(Terms(draw, mode));
            EXPECT_EQ(game.GameScore, start.Score) << StoredNumber(mode) << "/" << CardsPerDraw(draw);
            // FlipCard is the record's count of passes left: 3 for Vegas with three cards per
            // draw, -1 where passes are not limited.
            EXPECT_EQ(game.FlipCard, start.PassesLeft) << StoredNumber(mode) << "/" << CardsPerDraw(draw);
        }
    }
}

TEST(RulesTest, WhereACardOrARunMayGo) {
    struct Case {
        const char* Name;
        RulesPosition Position;
        int From, Count, To;
        bool Allowed;
    } cases[] = {
        {"a King opens an empty column", {"", "", {"#2C KH QS"}, {}}, 0, 2, 1, true},
        {"nothing else does", {"", "", {"#2C QH JS"}, {}}, 0, 2, 1, false},
        {"one rank below in the other colour", {"", "7H", {"8S"}, {}}, -1, 1, 0, true},
        {"not in the same colour", {"", "7H", {"8D"}, {}}, -1, 1, 0, false},
        {"not two ranks below", {"", "6H", {"8S"}, {}}, -1, 1, 0, false},
        {"not onto a face-down card", {"", "7H", {"#8S", "KD"}, {}}, -1, 1, 0, false},
        {"not with a face-down card in the run", {"", "", {"#9H 8S", "TD"}, {}}, 0, 2, 1, false},
        {"the waste gives one card only", {"", "7C 7H", {"8S"}, {}}, -1, 2, 0, false},
        {"an Ace opens a foundation", {"", "AS", {}, {}}, -1, 1, 10, true},
        {"a Two does not", {"", "2S", {}, {}}, -1, 1, 10, false},
        {"a foundation takes its suit's next rank", {"", "", {"2H"}, {"AH"}}, 0, 1, 7, true},
        {"not another suit's", {"", "", {"2D"}, {"AH"}}, 0, 1, 7, false},
        {"only a single card goes up", {"", "", {"3C 2H"}, {"AH"}}, 0, 2, 7, false},
        {"a foundation card comes down", {"", "", {"3C"}, {"AH 2H"}}, 7, 1, 0, true},
        {"never from the stock", {"KH", "", {}, {}}, -2, 1, 0, false},
        {"never onto the waste", {"", "", {"KH"}, {}}, 0, 1, -1, false},
        {"never onto its own pile", {"", "", {"KH"}, {}}, 0, 1, 0, false},
        {"not more cards than the pile holds", {"", "", {"KH"}, {}}, 0, 2, 1, false},
    };
    for (const Case& c : cases) {
        TableRules rules = RulesAt(c.Position);
        const TablePiles before = rules.Piles();
        // The question comes before the deed, since a successful Move changes the piles and the
        // same question could then get another answer.
        EXPECT_EQ(rules.CanMove(c.From, c.Count, c.To), c.Allowed) << c.Name;
        EXPECT_EQ(rules.Move(c.From, c.Count, c.To), c.Allowed) << c.Name;
        if (!c.Allowed) {
            EXPECT_EQ(rules.Piles(), before) << c.Name << ": a refused move changed the piles";
        }
    }
}

TEST(RulesTest, APressLiftsTheFaceUpCardsFromThereUpOrTheTopCard) {
    // Column 0 has indexes 0 to 4 from the bottom, with the first two cards face down, so its
    // face-up run is JS TH 9C.
    TableRules rules = RulesAt({"5S", "7C 7H", {"#KC #QD JS TH 9C"}, {"AH"}});
    // Index 3 is TH, which lifts itself and the 9C above it.
    EXPECT_EQ(rules.RunLength(0, 3), 2);
    EXPECT_EQ(rules.RunLength(0, 0), 3); // a face-down card lifts the whole run
    // The waste holds two cards but gives only its top one, as a foundation does. The stock and an
    // empty column give 0.
    EXPECT_EQ(rules.RunLength(-1, 0), 1);
    EXPECT_EQ(rules.RunLength(7, 0), 1);
    EXPECT_EQ(rules.RunLength(-2, 0), 0);
    EXPECT_EQ(rules.RunLength(1, 0), 0);
}

TEST(RulesTest, DrawsTurnThePacketOverAndARedealKeepsTheOrder) {
    // The last card written is the top, so 2C leaves the stock first and lies deepest in the
    // waste, with 4C on top after a draw of three.
    TableRules rules = RulesAt({"6C 5C 4C 3C 2C", "", {"KD"}, {}}, Terms(DrawCount::Three, Scoring::Standard));
    EXPECT_EQ(rules.Draw(), 3);
    EXPECT_EQ(TextOf(rules.Piles().Waste), "2C 3C 4C");
    // Only two cards are left, so the draw is short but still counts; on an empty stock the next
    // one returns 0.
    EXPECT_EQ(rules.Draw(), 2);
    EXPECT_EQ(TextOf(rules.Piles().Waste), "2C 3C 4C 5C 6C");
    EXPECT_EQ(rules.Draw(), 0);
    EXPECT_FALSE(rules.CanDraw());
    ASSERT_TRUE(rules.Redeal());
    // The waste is turned over as a whole, which puts 2C back on top, so the next pass brings the
    // cards in the same order.
    EXPECT_EQ(TextOf(rules.Piles().Stock), "#6C #5C #4C #3C #2C");
    EXPECT_FALSE(rules.Redeal()); // the stock holds cards again
    // A redeal's record names no piles and no count; only its last field is set.
    EXPECT_EQ(rules.History().back().ToString(), "0_0_0_False_True");

    // Takes back the redeal alone. The next undo takes back the short draw, returning just 5C and
    // 6C to the stock.
    rules.Undo();
    EXPECT_EQ(TextOf(rules.Piles().Waste), "2C 3C 4C 5C 6C");
    rules.Undo();
    EXPECT_EQ(TextOf(rules.Piles().Stock), "#6C #5C");
    EXPECT_EQ(TextOf(rules.Piles().Waste), "2C 3C 4C");
}

TEST(RulesTest, VegasCountsThePassesAndUndoGivesOneBack) {
    // With a single card in the stock, one draw empties it, so every loop turn below can redeal at
    // once.
    TableRules rules = RulesAt({"9C", "", {"KD"}, {}}, Terms(DrawCount::Three, Scoring::Vegas));
    EXPECT_EQ(rules.Tally(), (TableTally{-52, 3}));
    for (int pass : {2, 1}) {
        rules.Draw();
        ASSERT_TRUE(rules.Redeal());
        EXPECT_EQ(rules.Tally().PassesLeft, pass);
    }
    // One pass left means the last one is being played, so no further redeal is offered although
    // the count is not 0. Undoing the redeal brings the count back to 2.
    EXPECT_FALSE(rules.HasPassLeft());
    const UndoResult undone = rules.Undo();
    EXPECT_TRUE(undone.PassReturned);
    EXPECT_EQ(rules.Tally().PassesLeft, 2);
    EXPECT_TRUE(rules.HasPassLeft());

    TableRules standard = RulesAt({"9C", "", {"KD"}, {}}, Terms(DrawCount::Three, Scoring::Standard));
    standard.Draw();
    standard.Redeal();
    // The -1 for unlimited passes is not counted down by a redeal, so the undo has none to return.
    EXPECT_EQ(standard.Tally().PassesLeft, -1);
    EXPECT_FALSE(standard.Undo().PassReturned);
}

TEST(RulesTest, TheDealLaysSevenColumnsFromTheStocksTop) {
    // Left unshuffled, so every dealt card can be traced to its entry in the deck.
    const std::vector<CardRecord> deck = TableRules::NewDeck();
    TableRules rules;
    rules.StartGame(deck, Terms(DrawCount::One, Scoring::Standard));
    const TablePiles& piles = rules.Piles();
    // The seven columns take 1 + 2 + ... + 7 = 28 cards, which leaves 24 of 52.
    ASSERT_EQ(piles.Stock.size(), 24u);
    for (size_t column = 0; column < 7; ++column) {
        ASSERT_EQ(piles.Columns[column].size(), column + 1);
        for (size_t sweep = 0; sweep <= column; ++sweep) {
            // Sweep s deals one card to each of columns s..6, from the stock's top (entry 51).
            const size_t dealtBefore = 7 * sweep - sweep * (sweep - 1) / 2 + (column - sweep);
            const TableCard& card = piles.Columns[column][sweep];
            // For column 2 in sweep 1, 7 - 0 + 1 = 8 cards went before, so the card is entry 43.
            // In sweep 0 the unsigned sweep - 1 wraps, but it is multiplied by 0 and does no harm.
            EXPECT_EQ(card.Record(), deck[51 - dealtBefore]) << column << "/" << sweep;
            EXPECT_EQ(card.FaceUp, sweep == column);
        }
    }
    // The last card dealt has 27 before it and is entry 24, so entry 23 is the new top of the
    // stock.
    EXPECT_EQ(piles.Stock.back().Record(), deck[23]);
    EXPECT_FALSE(rules.DealColumns()); // once
    EXPECT_EQ(rules.Piles().BrokenRule(), "");
}

TEST(RulesTest, TheShuffleDrawsEachCardOnce) {
    Random random(7);
    std::vector<CardRecord> shuffled = TableRules::NewDeck();
    TableRules::Shuffle(shuffled, &random);
    EXPECT_NE(shuffled, TableRules::NewDeck());
    std::set<std::pair<int, int>> cards;
    for (const CardRecord& card : shuffled) cards.insert({card.Number, static_cast<int>(card.CardSuit)});
    EXPECT_EQ(cards.size(), 52u);
    std::vector<CardRecord> kept = TableRules::NewDeck();
    // Without a random source the shuffle leaves the deck in its order.
    TableRules::Shuffle(kept, nullptr);
    EXPECT_EQ(kept, TableRules::NewDeck());

    // Each draw takes the k-th card left, k from the random source in turn: the same deck as
    // drawing out of a row, so a seed deals the games it always dealt.
    std::vector<CardRecord> deck = TableRules::NewDeck();
    // Two sources with the same seed give the same numbers, one for the shuffle under test and one
    // for the drawing by hand.
    Random first(99);
    Random second(99);
    std::vector<CardRecord> byHand;
    std::vector<CardRecord> left = deck;
    while (!left.empty()) {
        // The range shrinks from 52 to 1 as cards are taken. Even the last card uses up a draw; a
        // shuffle that drew in another order or range would give a different deck.
        const int k = second.Range(0, static_cast<int>(left.size()));
        byHand.push_back(left[static_cast<size_t>(k)]);
        left.erase(left.begin() + k);
    }
    TableRules::Shuffle(deck, &first);
    EXPECT_EQ(deck, byHand);
}

TEST(RulesTest, CollectingFinishesOnlyWhenEveryCardCanBeReached) {
    // Only the spades from the Four up are missing, so the cards must come free in exactly the
    // order 4S, 5S and so on to KS.
    const std::array<std::string, 4> nearlyDone = {"AH 2H 3H 4H 5H 6H 7H 8H 9H TH JH QH KH",
                                                   "AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD QD KD",
                                                   "AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC", "AS 2S 3S"};
    struct Case {
        const char* Waste;
        const char* Column0;
        const char* Column1;
        bool Finishes;
    } cases[] = {
        {"", "#KS #QS #JS #TS #9S #8S #7S #6S #5S 4S", "", true},
        {"", "#KS #QS #JS #TS #9S #8S #7S #6S #4S 5S", "", false}, // the 5 above the 4 of its suit
        {"5S 4S", "#KS #QS #JS #TS #9S #8S #7S 6S", "", true},
        {"4S 5S", "#KS #QS #JS #TS #9S #8S #7S 6S", "", false},
        {"", "#KS #QS #JS #TS 9S", "#8S #7S #6S #5S 4S", true},
    };
    for (const Case& c : cases) {
        // The stock is empty in every case, so the result depends only on the waste and the two
        // columns. In the third case 4S and then 5S leave the waste before 6S can leave its
        // column; with those two swapped, 5S blocks the 4S and nothing moves. The last case
        // empties column 1 up to the Eight, then goes on with the 9S in column 0.
        TableRules rules = RulesAt({"", c.Waste, {c.Column0, c.Column1}, nearlyDone});
        EXPECT_EQ(rules.CanCollectAll(), c.Finishes) << c.Waste << " / " << c.Column0 << " / " << c.Column1;
    }
}

TEST(RulesTest, TheCardModelNamesTheFirstRuleABrokenPositionBreaks) {
    // An empty text means that the position keeps the model. The second case breaks two rules, a
    // face-down card over a face-up one and a face-down top, and must name the first.
    struct Case {
        RulesPosition Position;
        const char* Broken;
    } cases[] = {
        {{"5S", "5S", {}, {}}, "card twice: 5S"},
        {{"", "", {"7H #6S"}, {}}, "face-down card over a face-up one in column 0"},
        {{"", "", {"7H 6D"}, {}}, "column 0 breaks its run at 6D"},
        {{"", "", {"#7H"}, {}}, "face-down top card in column 0"},
        {{"", "", {}, {"AH 3H"}}, "foundation 0 out of order at 3H"},
        {{"", "", {}, {"2H"}}, "foundation 0 out of order at 2H"},
        {{"", "", {}, {"AH 2D"}}, "foundation 0 out of order at 2D"},
        {{"", "", {"KD QS JH"}, {"AH"}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PilesOf(c.Position).BrokenRule(), c.Broken);
    TablePiles faceUpStock = PilesOf({"5S", "", {}, {}});
    // The position text cannot express this, as stock cards are always read face down, so the flag
    // is set by hand.
    faceUpStock.Stock[0].FaceUp = true;
    EXPECT_EQ(faceUpStock.BrokenRule(), "face-up card in the stock: 5S");
}

// A history read back from a record need not match its table: each undo still takes one
// record off and reverses what of it can be.
TEST(RulesTest, AnUndoRecordThatMatchesNothingIsTakenOffAndChangesNothing) {
    TableRules rules;
    std::vector<UserAction> history;
    // Only column 0 will hold a card, so the piles these records moved cards to, column 1,
    // foundation 7 and the waste, are all empty when they are undone.
    for (const char* text : {"0_1_3_True_False", "-1_7_1_False_False", "-2_-1_3_False_False", "0_0_0_False_True"}) {
        std::optional<UserAction> action = UserAction::StringToUserAction(text);
        // Has to stop the test on a text that does not parse, because the value is read right
        // below.
        ASSERT_TRUE(action.has_value()) << text;
        history.push_back(*action);
    }
    rules.Load(PilesOf({"", "", {"KC"}, {}}), history);
    const TablePiles before = rules.Piles();
    // Undo works from the newest record back, so the redeal goes first. Undone is true even though
    // no card moves, because a record was taken off; only an empty history gives false.
    for (size_t left = history.size(); left > 0; --left) {
        const UndoResult undone = rules.Undo();
        EXPECT_TRUE(undone.Undone);
        EXPECT_EQ(undone.Moved, 0) << undone.Record.ToString();
        EXPECT_EQ(rules.History().size(), left - 1);
    }
    EXPECT_EQ(rules.Piles(), before);
    EXPECT_FALSE(rules.Undo().Undone);
}

} // namespace
} // namespace corvella::testing
