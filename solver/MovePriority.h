#pragma once
// The order in which the search tries a position's moves, best first, in one table. What a
// move does sets its base score; moves that turn a card over add a little per face-down card
// left in that column (the deepest first), and stock moves take a little off per draw they
// are away (the nearest first). Only the order counts: it decides which of the lines the
// search walks first, never what a complete search finds. The quick pass's restarts add up
// to 299 at random to every score (see Search), so they shuffle neighbouring kinds and keep
// the far ones apart.

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace corvella::klondike {

enum class MovePriority : uint8_t {
    UpTurningOver,          // a column top to its foundation, turning a card over
    RunTurningOver,         // a run onto a parent, turning a card over
    SwapThenRunTurningOver, // a swap, then the run on the other twin onto the card it uncovered, turning a card over
    DownThenRunTurningOver, // a foundation card down, then a run onto it, turning a card over
    KingTurningOver,        // a King and its run to the first empty column, turning a card over
    StockUp,                // a stock or waste card to its foundation
    UpEmptyingColumn,       // a column's only card up, leaving a gap for a King
    StockAcross,            // a stock or waste card onto a column
    SwapThenStockCard,      // a swap, then a stock card onto the card it uncovered
    DownThenStockCard,      // a foundation card down, then a stock card onto it
    StockKing,              // a stock or waste King to the first empty column
    UpWaiting,              // a column top up for a later use, turning nothing over
    WholeColumnAcross,      // a whole column onto a parent, leaving a gap for a King
    SwapThenUp,             // a swap, then the card it uncovered up
    SwapThenWholeColumn,    // a swap, then a whole column onto the card it uncovered
    SwapThenFoundationCard, // a swap, then a foundation card down onto the card it uncovered
    DownThenWholeColumn,    // a foundation card down, then a whole column onto it
    DownAlone,              // a foundation card down whose use needs another waiting move first
};

struct MovePriorityRule {
    MovePriority Kind;
    int32_t Base;
    int32_t PerFaceDown; // added per face-down card (see MoveScore)
    int32_t PerDraw;     // taken off per place in the stock's reach order
};

inline constexpr MovePriorityRule MovePriorities[] = {
    {MovePriority::UpTurningOver, 1000, 1, 0},
    {MovePriority::RunTurningOver, 900, 10, 0},
    {MovePriority::SwapThenRunTurningOver, 880, 10, 0},
    {MovePriority::DownThenRunTurningOver, 870, 10, 0},
    {MovePriority::KingTurningOver, 850, 10, 0},
    {MovePriority::StockUp, 800, 0, 1},
    {MovePriority::UpEmptyingColumn, 700, 0, 0},
    {MovePriority::StockAcross, 600, 0, 1},
    {MovePriority::SwapThenStockCard, 580, 0, 1},
    {MovePriority::DownThenStockCard, 560, 0, 1},
    {MovePriority::StockKing, 550, 0, 1},
    {MovePriority::UpWaiting, 480, 0, 0},
    {MovePriority::WholeColumnAcross, 400, 0, 0},
    {MovePriority::SwapThenUp, 300, 0, 0},
    {MovePriority::SwapThenWholeColumn, 250, 0, 0},
    {MovePriority::SwapThenFoundationCard, 150, 0, 0},
    {MovePriority::DownThenWholeColumn, 150, 0, 0},
    {MovePriority::DownAlone, 100, 0, 0},
};

// The table is looked up by kind and read best first.
constexpr bool MovePrioritiesInOrder() {
    for (size_t i = 0; i < std::size(MovePriorities); ++i) {
        if (static_cast<size_t>(MovePriorities[i].Kind) != i) return false;
        if (i > 0 && MovePriorities[i].Base > MovePriorities[i - 1].Base) return false;
    }
    return true;
}
static_assert(MovePrioritiesInOrder());

// `faceDown`: the face-down cards, before the move, in the column it turns a card over in;
// `draws`: the stock card's place in the order draws reach the cards (0 for the nearest).
constexpr int32_t MoveScore(MovePriority kind, int faceDown = 0, int draws = 0) {
    const MovePriorityRule& rule = MovePriorities[static_cast<size_t>(kind)];
    return rule.Base + rule.PerFaceDown * faceDown - rule.PerDraw * draws;
}

} // namespace corvella::klondike
