#pragma once
// The player's statistics per draw mode (draw one, draw three), stored under
// "StatisticsData". One record per run, loaded on first use; changes stay in memory until
// Save().

#include <cstdint>

namespace corvella {

class GameData;

// Which records a win set; a dialog shows its new-record badge when any is set.
struct NewRecordFlags {
    bool Score = false;
    bool Time = false;
    bool Moves = false;
    bool Any() const { return Score || Time || Moves; }
};

// Which dialog records a win: only the ordinary one fills in a missing start draw count.
enum class WinDialog { Ordinary, Daily };

class StatisticsData {
public:
    // Stored members, in document order, at their starting values. Best times and moves of
    // 0 mean none yet; the Vegas high scores start at a fresh Vegas game's score.
    int32_t OneCardBestTime = 0;   // seconds
    int32_t ThreeCardBestTime = 0; // seconds
    int32_t OneCardBestStep = 0;
    int32_t ThreeCardsStandardHighScore = 0;
    int32_t ThreeCardsVegasHighScore = -52;
    int32_t OneCardPlayCounts = 0;
    int32_t OneCardWonCounts = 0;
    int32_t OneCardStandardHighScore = 0;
    int32_t OneCardVegasHighScore = -52;
    int32_t ThreeCardBestStep = 0;
    int32_t OneCardWinStreak = 0;
    int32_t ThreeCardsPlayCounts = 0;
    int32_t ThreeCardsWonCounts = 0;
    int32_t ThreeCardWinStreak = 0;

    // The one record, read from the store on first use (starting values when the key is
    // missing or unreadable; nothing is written then).
    static StatisticsData& Instance();
    // Forgets the loaded record so the next Instance() reads the store again (as a restart does).
    static void ResetInstance();

    // Writes the record under its key; false when the store is missing or the write was not
    // made durable.
    bool Save();
    void Reset(); // every member back to its starting value; not written until Save()

    // One play for the game's Draw3Card at set-up (One draw one, any other count draw three).
    void AddPlayCount(const GameData& game);
    void AddPlayCount();
    // One win, one streak step for the game's StartGameDrawStatus (One draw one, else three).
    void AddWinCount(const GameData& game);
    void AddWinCount();
    void AddWinStreakCount(const GameData& game);
    void AddWinStreakCount();

    // Records the finished game as won: fills in a missing start draw count (ordinary win
    // only), adds the Standard time bonus to the game's score, raises the high score of its
    // scoring and draw mode, lowers the best time and moves, counts the win and the streak.
    // Equal values never count as a new record.
    NewRecordFlags RecordWin(GameData& game, WinDialog dialog);
    // The game-over dialog's restart and new game: the lost game's draw mode starts a new
    // streak.
    void BreakWinStreak(const GameData& game);

    static constexpr const char* StoreKey = "StatisticsData";
    static constexpr const char* XmlRootName = "StatisticsData";
    template <class Self, class Visit>
    static void StoredMembers(Self& self, Visit& visit) {
        visit("OneCardBestTime", self.OneCardBestTime);
        visit("ThreeCardBestTime", self.ThreeCardBestTime);
        visit("OneCardBestStep", self.OneCardBestStep);
        visit("ThreeCardsStandardHighScore", self.ThreeCardsStandardHighScore);
        visit("ThreeCardsVegasHighScore", self.ThreeCardsVegasHighScore);
        visit("OneCardPlayCounts", self.OneCardPlayCounts);
        visit("OneCardWonCounts", self.OneCardWonCounts);
        visit("OneCardStandardHighScore", self.OneCardStandardHighScore);
        visit("OneCardVegasHighScore", self.OneCardVegasHighScore);
        visit("ThreeCardBestStep", self.ThreeCardBestStep);
        visit("OneCardWinStreak", self.OneCardWinStreak);
        visit("ThreeCardsPlayCounts", self.ThreeCardsPlayCounts);
        visit("ThreeCardsWonCounts", self.ThreeCardsWonCounts);
        visit("ThreeCardWinStreak", self.ThreeCardWinStreak);
    }
};

} // namespace corvella
