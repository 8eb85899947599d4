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

    // The one record, read from the store on first use. A stored record that cannot be the
    // game it claims to be (see FindFault, or texts that do not read back) counts as no saved
    // game: a fresh record is used, after one error line saying why. A game in progress is
    // resumed whatever its Continue says: earlier releases stored a game paused while it was
    // being dealt (status Start) as one not to resume. Applies the one-time reset of games
    // saved before the Version116 settings flag.
    static GameData& Instance();
    // True once after Instance() found a stored record and could not use it; whoever deals the
    // fresh game in its place takes it, so the game is dealt once.
    static bool TakeRejectedRecord();
    // Forgets the loaded record so the next Instance() reads the store again (as a restart does).
    static void ResetInstance();

    void Init();
    // Builds the three texts from the three lists and writes the record under "GameData".
    // Returns false when the store is missing or the write was not made durable.
    bool SaveData();

    // Fills the three lists from the three texts (an empty text leaves its list as it is).
    // Returns what failed, or the empty text.
    std::string UnpackTexts();
    // What makes the record (its lists unpacked) impossible, in words, or the empty text:
    // a deal record that is not the 52 cards once; in a record that holds a game, a table
    // with cards that is not the 52 cards once, negative moves or time, fewer passes than
    // "unlimited", or a score mode or draw count no game has; a game in progress (Start or
    // Playing) without a whole table: 13 lists, each card on the pile its list names, the
    // stock face down, waste and foundations face up, each foundation one suit from its Ace,
    // no face-down column card over a face-up one; a won game with a card off the foundations.
    std::string FindFault() const;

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
