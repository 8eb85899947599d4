#pragma once
// The kinds the records keep as plain numbers. Each value is the number a record stores; a
// record read from the store may hold any other number, which is kept and written back as it
// was, and each kind says how such a number plays.

#include "model/GameStatus.h"

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace corvella {

// The score mode (GameData::ScoreMode, PermanentData::ScoreMode). A fresh game record holds 0
// until a game sets it.
enum class Scoring : int32_t { None = 1, Standard = 2, Vegas = 3 };

// The scoring a stored mode plays by: any number but Standard's or Vegas's scores as None.
constexpr Scoring ScoringOf(Scoring stored) {
    return stored == Scoring::Standard || stored == Scoring::Vegas ? stored : Scoring::None;
}

// Cards per draw (GameData::Draw3Card and StartGameDrawStatus, the rules' terms, the deal
// requests). A game record holds Unset until a game sets it; an ordinary win fills in an Unset
// start. Each reader of a record says how another stored number counts.
enum class DrawCount : int32_t { Unset = 0, One = 1, Three = 3 };

// How many cards a draw turns (0 for Unset). The Vegas passes, the deal files' folders, the deal
// store's addresses and the daily deals' keys are numbered by it too.
constexpr int32_t CardsPerDraw(DrawCount count) { return static_cast<int32_t>(count); }

// The orientation setting (PermanentData::Orientation): follow the device, or hold the table
// in the portraits or in the landscapes. Another stored number holds nothing (the settings
// panel marks it as landscape).
enum class OrientationSetting : int32_t { Automatic = 0, Portrait = 1, Landscape = 2 };

// A kind that records store as its number; GameStatus is stored by its name instead.
template <class Kind>
concept NumberedKind =
    std::is_enum_v<Kind> && std::same_as<std::underlying_type_t<Kind>, int32_t> && !std::same_as<Kind, GameStatus>;

// The number a record stores for the value, for the storage and the automation's answers.
template <NumberedKind Kind>
constexpr int32_t StoredNumber(Kind value) {
    return static_cast<int32_t>(value);
}

} // namespace corvella
