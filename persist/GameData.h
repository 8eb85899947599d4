#pragma once
// The current game: its deal record, counters, status and, when saved, its table and undo
// list as texts. Stored under "GameData"; one record per run, loaded on first use.

#include "core/model/CardOption.h"
#include "core/model/CardRecord.h"
#include "core/model/GameStatus.h"
#include "core/model/UserAction.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvella {

class GameData {
public:
    GameData(); // three empty lists, then Init()

    bool CalcTime = false;                       // the game clock runs
    std::vector<CardRecord> CardRecordList;      // the deal record, stock order (not stored directly)
    std::string CardRecordListString;
    bool Continue = false;                       // a saved game is to be resumed
    bool DailyGame = false;
    DateTime DailyGameTime;
    int32_t Draw3Card = 0;                       // 1 or 3 (0 until a game sets it)
    int32_t FlipCard = 0;                        // passes left, -1 unlimited
    int32_t GameScore = 0;
    GameStatus GameStatus = GameStatus::Clear;
    int32_t GameStep = 0;
    int32_t PlayTotalTime = 0;                   // whole seconds
    std::vector<std::vector<CardOption>> PokerCardOptionsLists; // the saved table (13 lists)
    std::string CardOptionsSaveString;
    bool Restart = false;
    int32_t ScoreMode = 0;                       // 1 none, 2 Standard, 3 Vegas
    int32_t StartGameDrawStatus = 0;
    std::vector<UserAction> StepActionList;      // stored copy of the undo list
    std::string StepActionSaveString;
    bool WinDeal = false;

    static GameData& Instance();
    static void ResetInstance();

    void Init();
    void SaveData();
};

} // namespace corvella
