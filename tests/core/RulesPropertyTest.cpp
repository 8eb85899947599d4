// Thousands of random actions on the rules alone, with no engine, legal and not, in each
// draw count and scoring: a refused action changes nothing, every undo gives back exactly the
// piles and the tally from before its move, every hint is a move the rules allow, the
// auto-collect test agrees with the collect-all chain played out, and the card model holds
// after every step.

#include "RulesPosition.h"

#include "base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace corvella::testing {
namespace {

// The first rule of the card model the game breaks, checked from outside the rules, or empty.
std::string CheckModel(const TableRules& rules) {
    const TablePiles& piles = rules.Piles();
    // Cards are plain values here, so rank and suit are the only identity. A duplicate is caught
    // by the failed insert and also leaves the set short of 52, but the first message is the one
    // kept.
    std::set<std::pair<int, int>> seen;
    std::string error;
    auto fail = [&](const std::string& what) {
        if (error.empty()) error = what;
    };
    auto visit = [&](const TablePiles::Cards& cards, const std::string& pile) {
        for (const TableCard& card : cards) {
            if (!seen.insert({card.Number, static_cast<int>(card.Suit)}).second)
                fail("card twice: " + CardName(card.Number, card.Suit) + " in " + pile);
        }
    };
    visit(piles.Stock, "stock");
    visit(piles.Waste, "waste");
    for (size_t k = 0; k < 7; ++k) visit(piles.Columns[k], "column " + std::to_string(k));
    for (size_t f = 0; f < 4; ++f) visit(piles.Foundations[f], "foundation " + std::to_string(f));
    if (seen.size() != 52) fail(std::to_string(seen.size()) + " cards on the table");

    for (const TableCard& card : piles.Stock)
        if (card.FaceUp) fail("face-up card in the stock");
    for (const TableCard& card : piles.Waste)
        if (!card.FaceUp) fail("face-down card in the waste");
    for (size_t f = 0; f < 4; ++f) {
        const TablePiles::Cards& foundation = piles.Foundations[f];
        for (size_t i = 0; i < foundation.size(); ++i) {
            if (!foundation[i].FaceUp) fail("face-down card on a foundation");
            // Rank follows position, so a foundation of three cards must read Ace, Two, Three in
            // one suit; a Three at index 1 fails because 2 is expected there.
            if (foundation[i].Number != static_cast<int>(i) + 1 || foundation[i].Suit != foundation[0].Suit)
                fail("foundation " + std::to_string(f) + " out of order");
        }
    }
    for (size_t k = 0; k < 7; ++k) {
        const TablePiles::Cards& column = piles.Columns[k];
        bool faceUpSeen = false;
        for (size_t i = 0; i < column.size(); ++i) {
            if (!column[i].FaceUp && faceUpSeen)
                fail("face-down card over a face-up one in column " + std::to_string(k));
            if (column[i].FaceUp && faceUpSeen) {
                // The flag was set by an earlier card, so i is at least 1 here and there is a card
                // below to compare with.
                const TableCard& below = column[i - 1];
                if (below.Number != column[i].Number + 1 || below.IsRed() == column[i].IsRed())
                    fail("column " + std::to_string(k) + " breaks its run");
            }
            faceUpSeen = faceUpSeen || column[i].FaceUp;
        }
        // Needs no settling: the rules turn an uncovered card within the move itself, so a
        // face-down top is wrong after any action.
        if (!column.empty() && !column.back().FaceUp) fail("face-down top card in column " + std::to_string(k));
    }

    const TableTally& tally = rules.Tally();
    const TableTerms& terms = rules.Terms();
    if (terms.Scoring == Scoring::None && tally.Score != 0) fail("a score without scoring");
    // The upper limit is the number of cards per draw: with one card the value can only be 1, with
    // three it runs from 1 to 3. It never reaches 0, because the pass being played is counted.
    if (terms.Scoring == Scoring::Vegas && (tally.PassesLeft < 1 || tally.PassesLeft > CardsPerDraw(terms.DrawCount)))
        fail("Vegas passes out of range: " + std::to_string(tally.PassesLeft));
    if (terms.Scoring != Scoring::Vegas && tally.PassesLeft != -1) fail("a pass limit outside Vegas");
    return error;
}

// The fields stand in the order in which CanMove and Move take their arguments.
struct Move {
    int From, Count, To;
};

// The text puts the count last, unlike the struct: a move of two cards from column 0 to column 1
// reads "0:1:2".
std::string MoveText(const Move& move) {
    return std::to_string(move.From) + ":" + std::to_string(move.To) + ":" + std::to_string(move.Count);
}

// Tries every source from the waste up, every count its face-up run allows and every column and
// foundation as target. A run of three is tried with 1, 2 and 3 cards; an empty pile has length 0
// and adds nothing. The stock is left out because cards leave it by draws.
std::vector<Move> LegalMoves(const TableRules& rules) {
    std::vector<Move> moves;
    for (int from = Pile::Waste; from < Pile::FirstFoundation + Pile::FoundationCount; ++from) {
        for (int count = 1; count <= rules.RunLength(from, 0); ++count) {
            for (int to = 0; to < Pile::FirstFoundation + Pile::FoundationCount; ++to)
                if (rules.CanMove(from, count, to)) moves.push_back({from, count, to});
        }
    }
    return moves;
}

// Every hint names a move the rules allow: a top card, or a column's whole face-up run.
std::string CheckHints(const TableRules& rules) {
    std::vector<UserShowHintInfo> hints;
    const bool any = rules.FindHints(&hints);
    // The returned flag and the list must tell the same story: true with an empty list, or false
    // with a filled one, is an error.
    if (any != !hints.empty()) return "the search's answer and its list disagree";
    for (const UserShowHintInfo& hint : hints) {
        // A stock hint points at a marker instead of a real pile, so it cannot go through CanMove.
        // It is right when a draw or a redeal is possible.
        if (hint.FromColumn == Pile::Stock) {
            const bool stockLeft = rules.CanDraw() || rules.CanRedeal();
            if (hint.ToColumn != Pile::StockHint || !stockLeft) return "a stock hint with no stock";
            continue;
        }
        const int count = hint.IsLastCard ? 1 : rules.RunLength(hint.FromColumn, 0);
        if (!rules.CanMove(hint.FromColumn, count, hint.ToColumn))
            return "hint " + std::to_string(hint.FromColumn) + "->" + std::to_string(hint.ToColumn) + " is no move";
    }
    return {};
}

// A bot that plays random actions, legal and not, and checks what each one did.
class RandomPlayer {
public:
    // The first deal happens in the body, once the source and the terms are set, so a player is
    // ready for Play at once and its game count starts at 1.
    RandomPlayer(Random& source, DrawCount draw, Scoring scoring) : random(source), terms(Terms(draw, scoring)) {
        NewGame();
    }

    int Games() const { return games; }

    // One random action, checked; a fatal failure when it went wrong. Returns what it was.
    std::string Play() {
        // A full copy, taken before the action. It serves as proof that a refusal changed nothing,
        // or as the state a later undo must restore.
        const Before now{rules.Piles(), rules.Tally()};
        std::string action;
        bool changed = false;
        // Out of ten: five legal moves, one arbitrary move, two draws or redeals, one undo and one
        // check of the searches.
        const int kind = random.Range(0, 10);
        if (kind < 5) changed = PlayLegalMove(action);
        else if (kind < 6) changed = PlayAnyMove(action);
        else if (kind < 8) changed = DrawOrRedeal(action);
        else if (kind < 9) Undo(action);
        else CheckSearches(action);
        // A failed ASSERT leaves only the helper it stands in, so the failure has to be looked for
        // here before the checks go on.
        if (::testing::Test::HasFatalFailure()) return action;

        // Undo removes its own snapshot, so it is kept out of both branches. The searches report
        // no change and are therefore held to the same proof as a refused move.
        if (action != "undo" && changed) undoable.push_back(now);
        if (action != "undo" && !changed) {
            EXPECT_TRUE(rules.Piles() == now.Piles && rules.Tally() == now.Tally) << action << " refused, yet changed";
        }
        EXPECT_EQ(rules.History().size(), undoable.size()) << action;
        EXPECT_EQ(CheckModel(rules), "") << "after " << action;
        // Comes after the checks, so the winning position is itself examined before it is dealt
        // away.
        if (rules.IsWon()) NewGame();
        return action;
    }

private:
    struct Before {
        TablePiles Piles;
        TableTally Tally;
    };

    void NewGame() {
        std::vector<CardRecord> deck = TableRules::NewDeck();
        TableRules::Shuffle(deck, &random);
        rules.StartGame(deck, terms);
        // The snapshots belong to the old game; keeping them would break the match with the new
        // game's history length.
        undoable.clear();
        ++games;
    }

    // Half the time a card goes home when one can, so that games get far.
    bool PlayLegalMove(std::string& action) {
        const std::vector<Move> legal = LegalMoves(rules);
        if (legal.empty()) return DrawOrRedeal(action);
        std::vector<Move> home;
        // A hop from one foundation to another is not counted as going home, since it brings the
        // game no further.
        for (const Move& move : legal)
            if (Pile::IsFoundation(move.To) && !Pile::IsFoundation(move.From)) home.push_back(move);
        const std::vector<Move>& choice = !home.empty() && random.Range(0, 2) == 0 ? home : legal;
        const Move move = choice[static_cast<size_t>(random.Range(0, static_cast<int>(choice.size())))];
        action = "move " + MoveText(move);
        EXPECT_TRUE(rules.Move(move.From, move.Count, move.To)) << action;
        return true;
    }

    bool PlayAnyMove(std::string& action) {
        // Piles run from -2 to 10 and counts from 1 to 4, so the stock, the waste and the source
        // itself turn up as targets. Some of these moves are legal, and the result tells Play
        // which proof applies.
        const Move move{random.Range(-2, 11), random.Range(1, 5), random.Range(-2, 11)};
        action = "any " + MoveText(move);
        return rules.Move(move.From, move.Count, move.To);
    }

    // As the table offers them: a redeal only while a pass is left.
    bool DrawOrRedeal(std::string& action) {
        if (rules.CanDraw()) {
            action = "draw";
            // Taken before the draw shrinks the stock. With two cards left and three per draw, the
            // expected result is 2.
            const size_t stock = rules.Piles().Stock.size();
            EXPECT_EQ(rules.Draw(),
                      static_cast<int>(std::min<size_t>(stock, static_cast<size_t>(CardsPerDraw(terms.DrawCount)))));
            return true;
        }
        action = "redeal";
        // The pass is asked for first, so no redeal is attempted without one; the false result
        // then has to leave the table untouched.
        return rules.HasPassLeft() && rules.Redeal();
    }

    void Undo(std::string& action) {
        action = "undo";
        const UndoResult undone = rules.Undo();
        // With no snapshot left the undo must report that it did nothing. Otherwise piles and
        // tally are compared with the newest snapshot, which is dropped only after both match.
        ASSERT_EQ(undone.Undone, !undoable.empty());
        if (!undone.Undone) return;
        ASSERT_EQ(rules.Piles(), undoable.back().Piles) << "undo of " << undone.Record.ToString();
        ASSERT_EQ(rules.Tally(), undoable.back().Tally) << "undo of " << undone.Record.ToString();
        undoable.pop_back();
    }

    void CheckSearches(std::string& action) {
        action = "hints and collection";
        EXPECT_EQ(CheckHints(rules), "");
        // The chain never draws from the stock, so the two answers are comparable only when it is
        // empty. The chain plays on its own copy and leaves this game alone.
        if (rules.Piles().Stock.empty()) {
            EXPECT_EQ(rules.CanCollectAll(), CollectChainWins(rules));
        }
    }

    // Shared by all the players in turn, so each carries on the sequence where the last one
    // stopped and gets different games.
    Random& random;
    const TableTerms terms;
    TableRules rules;
    std::vector<Before> undoable; // the table before each record of the history
    int games = 0;
};

TEST(RulesPropertyTest, RandomPlayKeepsTheCardModelAndEveryUndoIsExact) {
    // CORVELLA_PROPERTY_SEED explores other sequences.
    const char* seedText = std::getenv("CORVELLA_PROPERTY_SEED");
    Random random(seedText ? std::strtoull(seedText, nullptr, 10) : 4242);
    int games = 0;
    for (DrawCount draw : {DrawCount::One, DrawCount::Three}) {
        for (Scoring scoring : {Scoring::None, Scoring::Standard, Scoring::Vegas}) {
            RandomPlayer player(random, draw, scoring);
            for (int step = 0; step < 2500; ++step) {
                const std::string action = player.Play();
                // Checks for any failure, not just fatal ones, so an EXPECT inside Play also ends
                // the run at the step that broke.
                ASSERT_FALSE(::testing::Test::HasFailure())
                    << "draw " << CardsPerDraw(draw) << ", scoring " << StoredNumber(scoring) << ", step " << step
                    << ", " << action;
            }
            games += player.Games();
        }
    }
    RecordProperty("games", games);
}

} // namespace
} // namespace corvella::testing
