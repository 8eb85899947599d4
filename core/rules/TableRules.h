#pragma once
// The rules of a Klondike table on card values, with no view: the piles, the terms a game is
// played on (draw count, scoring), its tally (score, passes through the stock left) and the
// undo history. Every kind of move is applied and undone here, its score read from the one
// score table (ScoreTable.h) both ways; the hint search, the lost-game check and the
// auto-collect test read the same piles. A bot, a test and the table's controller drive it
// alike.
//
// Pile numbers as everywhere: -2 stock, -1 waste, 0..6 columns, 7..10 foundations. A build
// without NDEBUG asserts the card model (TablePiles::BrokenRule) and the card count after
// every change of a game whose piles began whole; a saved table that did not (a damaged
// record) is played as it is, unchecked.

#include "core/rules/ScoreTable.h"
#include "core/rules/TablePiles.h"
#include "model/CardRecord.h"
#include "model/UserAction.h"
#include "model/UserShowHintInfo.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvella {

class Random;

struct TableTerms {
    corvella::DrawCount DrawCount = corvella::DrawCount::One; // One or Three
    corvella::Scoring Scoring = corvella::Scoring::Standard;
};

struct TableTally {
    int32_t Score = 0;
    // Passes through the stock left, the present one included, so 1 allows no redeal; -1 for
    // no limit (every scoring but Vegas).
    int32_t PassesLeft = -1;

    friend bool operator==(const TableTally&, const TableTally&) = default;
};

// What one undo did, for a view to follow.
struct UndoResult {
    bool Undone = false;       // a record was taken off the history
    UserAction Record;         // that record
    int32_t Moved = 0;         // cards that went back (0: the record matched nothing on the table)
    bool TurnedDown = false;   // the source column's top card was turned face down again
    bool PassReturned = false; // a Vegas redeal gave its pass back
};

class TableRules {
public:
    // ---- Terms and tally ---------------------------------------------------------------
    const TableTerms& Terms() const { return terms; }
    void SetTerms(const TableTerms& value) { terms = value; }
    const TableTally& Tally() const { return tally; }
    void SetTally(const TableTally& value) { tally = value; }
    // A new game's tally: the deal's row of the score table, and in Vegas one pass per card
    // drawn at a time.
    static TableTally StartingTally(const TableTerms& terms);

    // ---- Setting up --------------------------------------------------------------------
    // The new deck in its fixed order: hearts, diamonds, spades, clubs, each Ace to King;
    // NewDeckCard(i) is its card i (0..51).
    static std::vector<CardRecord> NewDeck();
    static CardRecord NewDeckCard(size_t index);
    // Shuffles the deck in place: each draw is uniform over the cards left and the first one
    // drawn becomes entry 0, the stock's bottom. Without a random source each draw takes the
    // first card left, which keeps the order.
    static void Shuffle(std::vector<CardRecord>& deck, Random* rng);

    // No cards and no history.
    void Clear();
    // The deck becomes the stock, face down, entry 0 its bottom card; the other piles and the
    // history are emptied.
    void SetStock(std::span<const CardRecord> deck);
    // Deals the seven columns from a full stock: seven sweeps from the stock's top, sweep s
    // giving one card to each of columns s..6, the card that ends a column face up. False,
    // and nothing changes, unless the stock holds 52 cards and the columns none.
    bool DealColumns();
    // A game resumed as saved: its piles and its history, unchanged; the piles grow as the
    // game needs, where a dealt game has them sized for the most cards each can hold.
    void Load(TablePiles saved, std::vector<UserAction> history);
    // A new game in one call: the terms, their starting tally, the deck as the stock, dealt.
    void StartGame(std::span<const CardRecord> deck, const TableTerms& gameTerms);

    const TablePiles& Piles() const { return piles; }
    // The undo history, newest last.
    const std::vector<UserAction>& History() const { return history; }

    // ---- Legal moves -------------------------------------------------------------------
    // How many cards a press on card `index` of the pile lifts (0: none): in a column its
    // face-up cards from there up (all of them for a face-down card), on the waste and on a
    // foundation the top card whichever card is pressed.
    int32_t RunLength(int32_t pile, size_t index) const;
    // Whether the top `count` cards of `from` may go onto `to`: a face-up run from a column,
    // or one card from the waste or a foundation, onto a column whose face-up top card is one
    // rank above the run's base card in the other colour (an empty column takes a King), or a
    // single card onto the foundation of its suit that holds the rank below (an empty one
    // takes an Ace).
    bool CanMove(int32_t from, int32_t count, int32_t to) const;
    // The first foundation the face-up top card of the waste or a column may go onto; -1 for
    // none.
    int32_t FoundationFor(int32_t pile) const;
    bool CanDraw() const { return !piles.Stock.empty(); }
    // The stock used up and cards in the waste. The table hides its reset button once no pass
    // is left; the rule itself does not count passes.
    bool CanRedeal() const { return piles.Stock.empty() && !piles.Waste.empty(); }
    bool HasPassLeft() const { return tally.PassesLeft != 1; }

    // ---- Moves: each refused one changes nothing ---------------------------------------
    // Turns the stock's top card, or three in draw three (what is left when fewer), onto the
    // waste; the stock's top ends lowest of the drawn group. The number drawn, 0 when the
    // stock is empty.
    int32_t Draw();
    // Turns the waste over into the stock, so the next pass deals the cards in the same
    // order as the last one; in Vegas one pass fewer is left.
    bool Redeal();
    // Moves the top `count` cards of `from` onto `to` when CanMove allows it, then turns up
    // every column top card left face down.
    bool Move(int32_t from, int32_t count, int32_t to);
    // Takes the newest record off the history and reverses it by its kind: cards, face
    // states, score and the Vegas pass. A record that does not match the table reverses what
    // of it still can.
    UndoResult Undo();

    // ---- Hints and the end of a game ---------------------------------------------------
    // The useful moves (HintSearch.h); lists them when `hints` is given. Whether any exists:
    // after the stock is used up, none means the game is lost.
    bool FindHints(std::vector<UserShowHintInfo>* hints) const;
    // Every foundation holds 13 cards.
    bool IsWon() const;
    // With the stock used up, whether taking cards home from the waste and the columns alone
    // would finish the game, each face-down card counting as turned when it is reached.
    bool CanCollectAll() const;

private:
    void AddScore(MoveKind kind) { tally.Score += ScoreChange(kind, terms.Scoring); }
    void TakeBackScore(MoveKind kind) { tally.Score += UndoScoreChange(kind, terms.Scoring); }
    void TurnUpColumnTops();
    static bool FitsColumn(const TablePiles::Cards& column, const TableCard& base);
    static bool FitsFoundation(const TablePiles::Cards& foundation, const TableCard& card);

    // Undo by kind (TableRulesUndo.cpp); each gives the number of cards that went back.
    int32_t UndoCardsFromOpenToWash();
    int32_t UndoFromWashList(const UserAction& action);
    int32_t UndoFormColumn(const UserAction& action, bool& turnedDown);
    int32_t UndoFromOpenList(const UserAction& action);
    int32_t UndoFromCollectList(const UserAction& action);
    // Turns the column's top card face down again when the undone move had turned it up.
    bool TurnDownTop(int32_t column, const UserAction& action);

    // The debug check after each change; compiled out with NDEBUG.
    void CheckModel() const;
    void StartChecking();

    TableTerms terms;
    TableTally tally;
    TablePiles piles;
    std::vector<UserAction> history;
    bool checked = false; // the piles began whole, so every change must keep them so
    size_t cardCount = 0; // the cards on the table; no move or undo changes it
};

} // namespace corvella
