#pragma once
// The deal requests of the table: a winnable deal from the remote deal store (a local deal
// file when the store has not answered well within a second), and the daily challenge's deal
// (from the device's cache, else downloaded once and cached). Each request ends in a game
// started on the table; only the newest request may start one, so a new request first stops
// whatever fetch or download is still out. The routines run on the table's node.

#include "base/DateTime.h"
#include "engine/Http.h"
#include "engine/Routines.h"

#include <string>

namespace corvella {

class GamePlay;

class DealRequests {
public:
    explicit DealRequests(GamePlay& owner) : table(owner) {}

    // ---- Winnable deals -------------------------------------------------------------------
    // Asks for a winnable deal: refused with an alert under Vegas scoring; otherwise the
    // table is cleared, the loading panel shows and the deal store is asked, with a local
    // deal file played when it has not answered well within 1 s of game time.
    void StartWinDealGame();
    // Winnable deals are not played with Vegas scoring (the setting in force).
    static bool WinDealRefused();
    // The fetch routine: sends the request at once, then waits for its answer.
    RoutineId LoadWinDeal();
    // The time-out routine for the fetch: 1 s later, an unsettled fetch is dropped.
    RoutineId StopLoadWinDeal(RoutineId fetch);
    // Starts the game from a deal text; a text that is empty or not a deal text gives a
    // local deal file, and a file that fails too a shuffled deal (WinDeal then false).
    void PlayWinDeal(const std::string& records);

    // ---- Daily challenge deals ------------------------------------------------------------
    // Plays the daily deal of the day (its date part) in the current draw mode: from the
    // device's cache when it holds it, else downloaded once and cached.
    void StartDailyGame(DateTime time);
    // The download routine; the download fails after GameSettings::DailyDownloadTimeoutSeconds.
    void LoadDailyChallenge(DateTime time);
    // Starts the daily game from a deal text, or, when it is empty or not a deal text, leaves
    // the table cleared with the DailyDataError alert and the new-game button pulsing.
    void ReadyStartDailyGame(const std::string& dealData, DateTime time);

    // Stops every fetch, time-out and download still out, and cancels their transfers.
    void StopDealRequests();

    bool loadwinDeal = false; // the running winnable-deal fetch is settled

private:
    GamePlay& table;
    RoutineId winDealFetch = 0;
    RoutineId winDealTimeOut = 0;
    HttpRequestId winDealRequest = 0;
    RoutineId dailyDownload = 0;
    HttpRequestId dailyRequest = 0;
};

} // namespace corvella
