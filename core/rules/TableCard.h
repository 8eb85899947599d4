#pragma once
// One card of the rules' piles: its face and whether it shows.

#include "model/CardRecord.h"
#include "model/CardSuit.h"

#include <cstdint>

namespace corvella {

struct TableCard {
    int32_t Number = 0; // Ace 1 to King 13
    CardSuit Suit = CardSuit::Heart;
    bool FaceUp = false;

    bool IsRed() const { return Suit == CardSuit::Heart || Suit == CardSuit::Diamond; }
    CardRecord Record() const { return {Number, Suit}; }

    friend bool operator==(const TableCard&, const TableCard&) = default;
};

} // namespace corvella
