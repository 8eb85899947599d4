#pragma once
// The current game: its deal record, counters, status and, when saved, its table and undo
// list as texts. Stored under "GameData"; one record per run, loaded on first use.

#include "base/DateTime.h"
#include "model/CardOption.h"
#include "model/CardRecord.h"
#include "model/GameModes.h"
#include "model/GameStatus.h"
#include "model/UserAction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvella {

class GameData {
public:
    GameData(); // three empty lists, then Init()

    bool CalcTime = false;                  // the game clock runs
    std::vector<CardRecord> CardRecordList; // the deal record, stock order (not stored directly)
    std::string CardRecordListString;
    bool Continue = false; // a saved game is to be resumed
    bool DailyGame = false;
    DateTime DailyGameTime;
    DrawCount Draw3Card = DrawCount::Unset; // One or Three once a game sets it
    int32_t FlipCard = 0;                   // passes left, -1 unlimited
    int32_t GameScore = 0;
    corvella::GameStatus GameStatus = corvella::GameStatus::Clear;
    int32_t GameStep = 0;
    int32_t PlayTotalTime = 0;                                  // whole seconds
    std::vector<std::vector<CardOption>> PokerCardOptionsLists; // the saved table (13 lists)
    std::string CardOptionsSaveString;
    bool Restart = false;
    Scoring ScoreMode{};                              // 0 until a game sets it
    DrawCount StartGameDrawStatus = DrawCount::Unset; // the count the game was started with
    std::vector<UserAction> StepActionList;           // stored copy of the undo list
    std::string StepActionSaveString;
    bool WinDeal = false;

    // The one record, read from the store on first use: a stored record whose texts do not
    // read back (or hold impossible cards or piles) counts as missing, and a fresh record is
    // used. Applies the one-time reset of games saved before the Version116 settings flag.
    static GameData& Instance();
    // Forgets the loaded record so the next Instance() reads the store again (as a restart does).
    static void ResetInstance();

    void Init();
    // Builds the three texts from the three lists and writes the record under "GameData".
    // Returns false when the store is missing or the write was not made durable.
    bool SaveData();

    // Fills the three lists from the three texts (an empty text leaves its list as it is).
    // Returns what failed, or the empty text.
    std::string UnpackTexts();

    static constexpr const char* StoreKey = "GameData";
    static constexpr const char* XmlRootName = "GameData";
    template <class Self, class Visit>
    static void StoredMembers(Self& self, Visit& visit) {
        visit("CalcTime", self.CalcTime);
        visit("CardRecordListString", self.CardRecordListString);
        visit("Continue", self.Continue);
        visit("DailyGame", self.DailyGame);
        visit("DailyGameTime", self.DailyGameTime);
        visit("Draw3Card", self.Draw3Card);
        visit("FlipCard", self.FlipCard);
        visit("GameScore", self.GameScore);
        visit("GameStatus", self.GameStatus);
        visit("GameStep", self.GameStep);
        visit("PlayTotalTime", self.PlayTotalTime);
        visit("Restart", self.Restart);
        visit("ScoreMode", self.ScoreMode);
        visit("StartGameDrawStatus", self.StartGameDrawStatus);
        visit("WinDeal", self.WinDeal);
        visit("CardOptionsSaveString", self.CardOptionsSaveString);
        visit("StepActionSaveString", self.StepActionSaveString);
    }
};

} // namespace corvella
