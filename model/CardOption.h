#pragma once
// One saved card, and the saved table text: 13 lists ("|" between cards) joined by "&".

#include "base/Math.h"
#include "model/CardSuit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

struct CardOption {
    corvella::CardSuit CardSuit = corvella::CardSuit::Heart;
    int32_t Column = 0;
    bool IsBack = false;
    int32_t Number = 0;
    Vec3 Position;

    friend bool operator==(const CardOption&, const CardOption&) = default;

    // suit number _ Number _ Column _ IsBack _ x _ y _ z, e.g. "2_13_3_True_99_116_0"; the
    // coordinates use "." and up to 7 significant digits whatever the locale.
    std::string ToString() const;
    static std::optional<CardOption> StringToCardOption(std::string_view text);
};

std::string CardOptionListsToString(const std::vector<std::vector<CardOption>>& lists);
std::optional<std::vector<std::vector<CardOption>>> StringToCardOptionLists(std::string_view text);

// Shortest text of up to 7 significant digits with "." as the decimal point: 99, -85.5, 0.
std::string FormatCoordinate(float value);

} // namespace corvella
