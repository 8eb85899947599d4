/*
 * Keeps the win, play, streak and best-result figures in one record held by the run's context.
 * Instance() loads it through SaveDataHelper or starts a fresh one, and the counting methods then
 * change it in memory. RecordWin is the main path: it settles the draw mode, completes the score,
 * compares it with the bests and then counts the win. Save() must follow for the changes to reach
 * the store.
 */
#include "persist/StatisticsData.h"

#include "engine/RunContext.h"
#include "persist/GameData.h"
#include "persist/SaveDataHelper.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace corvella {

namespace {

// The record once read, a part of the run's context.
struct LoadedRecord {
    std::unique_ptr<StatisticsData> Record;
};

// Returns the slot itself, so Instance() can fill it and ResetInstance() can empty it.
std::unique_ptr<StatisticsData>& Loaded() { return RunContext::Current().Get<LoadedRecord>().Record; }

constexpr int32_t StandardTimeBonus = 700000; // divided by the play time in seconds

// Lowers a best (0 = none yet) to `value`; true when it did.
bool LowerBest(int32_t& best, int32_t value) {
    // A best of 0 takes the first value offered. From 0, a time of 95 is stored as a record;
    // another 95 changes nothing, and 90 then lowers it.
    if (best != 0 && value >= best) return false;
    best = value;
    return true;
}

bool RaiseHigh(int32_t& high, int32_t value) {
    if (value <= high) return false;
    high = value;
    return true;
}

} // namespace

StatisticsData& StatisticsData::Instance() {
    std::unique_ptr<StatisticsData>& instance = Loaded();
    if (!instance) {
        std::optional<StatisticsData> stored = SaveDataHelper::Get<StatisticsData>(StoreKey);
        instance = std::make_unique<StatisticsData>(stored.value_or(StatisticsData{}));
    }
    return *instance;
}

// Drops unsaved changes and destroys the record, so references taken from Instance() before this
// must not be used afterwards.
void StatisticsData::ResetInstance() { Loaded().reset(); }

bool StatisticsData::Save() { return SaveDataHelper::SaveData(StoreKey, *this); }

// Assigns in place, so references from Instance() stay valid.
void StatisticsData::Reset() { *this = StatisticsData{}; }

void StatisticsData::AddPlayCount(const GameData& game) {
    ++(game.Draw3Card == DrawCount::One ? OneCardPlayCounts : ThreeCardsPlayCounts);
}
void StatisticsData::AddPlayCount() { AddPlayCount(GameData::Instance()); }

void StatisticsData::AddWinCount(const GameData& game) {
    ++(game.StartGameDrawStatus == DrawCount::One ? OneCardWonCounts : ThreeCardsWonCounts);
}
void StatisticsData::AddWinCount() { AddWinCount(GameData::Instance()); }

void StatisticsData::AddWinStreakCount(const GameData& game) {
    ++(game.StartGameDrawStatus == DrawCount::One ? OneCardWinStreak : ThreeCardWinStreak);
}
void StatisticsData::AddWinStreakCount() { AddWinStreakCount(GameData::Instance()); }

// Call once per win: each call adds the time bonus to the game's score again and counts another
// win.
NewRecordFlags StatisticsData::RecordWin(GameData& game, WinDialog dialog) {
    NewRecordFlags flags;
    if (dialog == WinDialog::Ordinary && game.StartGameDrawStatus == DrawCount::Unset)
        game.StartGameDrawStatus = game.Draw3Card;
    // An unset count matches neither flag, so such a win touches no high score or best.
    const bool drawOne = game.StartGameDrawStatus == DrawCount::One;
    const bool drawThree = game.StartGameDrawStatus == DrawCount::Three;

    // Score: Standard adds the time bonus first; no-score games touch no high score.
    if (game.ScoreMode == Scoring::Standard) {
        // The check keeps the division from running on zero. The division drops the fraction: 120
        // seconds add 5833 points, and more than 700000 seconds add none.
        if (game.PlayTotalTime > 0) {
            // Widened: a score read from a damaged record may sit near the limit.
            const int64_t score = int64_t{game.GameScore} + StandardTimeBonus / game.PlayTotalTime;
            game.GameScore = static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX));
        }
        if (drawOne) flags.Score = RaiseHigh(OneCardStandardHighScore, game.GameScore);
        if (drawThree) flags.Score = RaiseHigh(ThreeCardsStandardHighScore, game.GameScore);
    } else if (game.ScoreMode == Scoring::Vegas) {
        // With the starting high of -52, a finished score of -52 is no record, while -47 is.
        if (drawOne) flags.Score = RaiseHigh(OneCardVegasHighScore, game.GameScore);
        if (drawThree) flags.Score = RaiseHigh(ThreeCardsVegasHighScore, game.GameScore);
    }

    // Time and moves are compared in every scoring mode, including games without a score.
    if (drawOne) {
        flags.Time = LowerBest(OneCardBestTime, game.PlayTotalTime);
        flags.Moves = LowerBest(OneCardBestStep, game.GameStep);
    } else if (drawThree) {
        flags.Time = LowerBest(ThreeCardBestTime, game.PlayTotalTime);
        flags.Moves = LowerBest(ThreeCardBestStep, game.GameStep);
    }

    AddWinCount(game);
    AddWinStreakCount(game);
    return flags;
}

void StatisticsData::BreakWinStreak(const GameData& game) {
    (game.StartGameDrawStatus == DrawCount::One ? OneCardWinStreak : ThreeCardWinStreak) = 0;
}

} // namespace corvella
