#pragma once
// One hint: move the top card (IsLastCard) or the whole face-up run of FromColumn to
// ToColumn; ToColumn -3 points at the stock.

#include <cstdint>

namespace corvella {

struct UserShowHintInfo {
    int32_t FromColumn = 0;
    bool IsLastCard = false;
    int32_t ToColumn = 0;

    UserShowHintInfo() = default;
    UserShowHintInfo(int32_t from, int32_t to, bool last) : FromColumn(from), IsLastCard(last), ToColumn(to) {}
    friend bool operator==(const UserShowHintInfo&, const UserShowHintInfo&) = default;
};

} // namespace corvella
