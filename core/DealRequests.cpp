#include "core/DealRequests.h"

#include "base/Log.h"
#include "base/Random.h"
#include "core/DealSource.h"
#include "core/GamePlay.h"
#include "core/rules/ScoreTable.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "model/DealConfig.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/SaveDataHelper.h"
#include "persist/StatisticsData.h"
#include "shell/AlertPanel.h"
#include "shell/GameSettings.h"
#include "shell/LoadingPanel.h"

#include <memory>
#include <optional>
#include <vector>

namespace corvella {

namespace {

constexpr double WinDealWaitSeconds = 1;     // game time the store has before a local deal is played
constexpr double WinDealRequestSeconds = 10; // the transfer's own limit; the wait above drops it first

void ShowLoading() {
    LoadingPanel::CreateLoadingPanel();
    if (LoadingPanel* loading = LoadingPanel::Instance()) loading->Show();
}

void HideLoading() {
    if (LoadingPanel* loading = LoadingPanel::Instance()) loading->Hide();
}

// A deal of the deal store, picked at random among those of the draw count.
int RandomStoreDeal(Random* rng, DrawCount draw) {
    return rng ? rng->Range(0, Config::WinDealGitHubCount[static_cast<size_t>(CardsPerDraw(draw) - 1)]) : 0;
}

} // namespace

// ---- Winnable deals ------------------------------------------------------------------------

bool DealRequests::WinDealRefused() { return PermanentData::Instance().ScoreMode == Scoring::Vegas; }

void DealRequests::StartWinDealGame() {
    // Vegas scoring refuses, and the game on the table stays.
    if (WinDealRefused()) {
        if (AlertPanel* alert = AlertPanel::Instance()) alert->Show(AlertPanelDesc::VegasErrorAlert);
        return;
    }
    StopDealRequests();
    // The table is cleared and waits under the loading panel.
    table.ClearGame();
    loadwinDeal = false;
    ShowLoading();
    // The request goes out now; both routines then wait.
    winDealFetch = LoadWinDeal();
    winDealTimeOut = StopLoadWinDeal(winDealFetch);
}

RoutineId DealRequests::LoadWinDeal() {
    Engine& engine = table.GetEngine();
    const DrawCount draw = PermanentData::Instance().DrawCount();
    const int number = RandomStoreDeal(engine.Platform().Rng, draw);
    std::shared_ptr<DealDownload> download =
        StartDealDownload(engine.Platform().Network, draw, number, WinDealRequestSeconds);
    winDealRequest = download->Id;
    return engine.StartRoutine(
        table.GetNode(),
        [this, download] {
            // The time-out has taken over: this answer is never used.
            if (loadwinDeal) return Wait::Done();
            loadwinDeal = true;
            winDealRequest = 0;
            const HttpResponse& response = download->Response;
            if (!response.Ok()) Log::Warning(response.ErrorText + "; a local deal is played");
            PlayWinDeal(response.Ok() ? response.Body : std::string());
            return Wait::Done();
        },
        Wait::Until([download] { return download->Done; }));
}

RoutineId DealRequests::StopLoadWinDeal(RoutineId fetch) {
    return table.GetEngine().StartRoutine(
        table.GetNode(),
        [this, fetch] {
            if (loadwinDeal) return Wait::Done();
            Engine& engine = table.GetEngine();
            engine.GetRoutines().Stop(fetch);
            if (Http* http = engine.Platform().Network; http && winDealRequest) http->Cancel(winDealRequest);
            winDealRequest = 0;
            loadwinDeal = true;
            Log::Info("the deal store did not answer within a second; a local deal is played");
            PlayWinDeal(std::string());
            return Wait::Done();
        },
        Wait::GameSeconds(WinDealWaitSeconds));
}

void DealRequests::PlayWinDeal(const std::string& records) {
    HideLoading();

    // A new game in the settings' terms, counted as played and marked winnable.
    GameData& data = GameData::Instance();
    const PermanentData& settings = PermanentData::Instance();
    data.ScoreMode = settings.ScoreMode;
    data.Draw3Card = settings.DrawCount();
    data.Init();
    data.StartGameDrawStatus = data.Draw3Card;
    data.DailyGame = false;
    data.WinDeal = true;
    StatisticsData::Instance().AddPlayCount(data);

    // An empty text, or one that is not a deal, gives a local deal file.
    std::optional<std::vector<CardRecord>> deal = ReadDealText(records);
    if (!deal && !records.empty()) Log::Warning("the deal store's answer is not a deal text; a local deal is played");
    if (!deal) {
        const Engine& engine = table.GetEngine();
        Random* rng = engine.Platform().Rng;
        const int files = data.Draw3Card == DrawCount::Three ? Config::Draw3LocalCount : Config::Draw1LocalCount;
        const int number = rng ? rng->Range(0, files) : 0;
        const std::string file =
            "SaveData/Draw" + std::to_string(CardsPerDraw(data.Draw3Card)) + "/" + std::to_string(number);
        const ResourceLoader* resources = engine.Platform().Resources;
        std::optional<std::string> text = resources ? resources->LoadText(file) : std::nullopt;
        if (text) {
            deal = ReadDealText(*text);
            if (!deal) Log::Error("the deal file " + file + " is not a deal text");
        }
    }

    // No deal at all: the start shuffles one.
    if (deal) data.CardRecordList = std::move(*deal);
    else data.WinDeal = false;
    table.StartGame();
}

// ---- Daily challenge deals -----------------------------------------------------------------

void DealRequests::StartDailyGame(DateTime time) {
    StopDealRequests();
    table.ClearGame();

    // The device's cache; a value that does not read, or is no deal text, counts as absent.
    const std::string key = DailyChallengeKey(DayText(time), PermanentData::Instance().DrawCount());
    std::string dealText;
    if (SaveDataHelper::ContainKey(key)) dealText = SaveDataHelper::GetString(key).value_or(std::string());
    if (!dealText.empty() && !ReadDealText(dealText)) {
        Log::Warning("the daily deal cached under " + key + " is not a deal text; it is downloaded again");
        dealText.clear();
    }

    // A cached deal starts at once; otherwise it is downloaded under the loading panel.
    if (!dealText.empty()) {
        ReadyStartDailyGame(dealText, time);
        return;
    }
    ShowLoading();
    LoadDailyChallenge(time);
}

void DealRequests::LoadDailyChallenge(DateTime time) {
    // A deal of the store picked for the day and the draw mode in force.
    Engine& engine = table.GetEngine();
    const std::string day = DayText(time);
    const DrawCount draw = PermanentData::Instance().DrawCount();
    const int number = RandomStoreDeal(engine.Platform().Rng, draw);
    std::shared_ptr<DealDownload> download =
        StartDealDownload(engine.Platform().Network, draw, number, GameSettings::Current().DailyDownloadTimeoutSeconds);
    dailyRequest = download->Id;
    dailyDownload = engine.StartRoutine(
        table.GetNode(),
        [this, download, day, time, address = DealStoreAddress(draw, number)] {
            dailyRequest = 0;
            dailyDownload = 0;
            HideLoading();
            const HttpResponse& response = download->Response;
            if (response.Ok()) {
                // A body that is no deal text counts as empty; the empty text is cached as
                // the store gave it would be, and an empty cached text reads as absent.
                std::string text = response.Body;
                if (!ReadDealText(text)) {
                    if (!text.empty()) Log::Warning("the daily deal from " + address + " is not a deal text");
                    text.clear();
                }
                ReadyStartDailyGame(text, time);
                // The draw setting is read again: a change during the download files the deal
                // under the new mode.
                const std::string key = DailyChallengeKey(day, PermanentData::Instance().DrawCount());
                SaveDataHelper::SaveData(key, std::string_view(text));
            } else {
                // An error, an error status, no store or the time-out: nothing is cached.
                Log::Warning(response.ErrorText);
                ReadyStartDailyGame(std::string(), time);
            }
            return Wait::Done();
        },
        Wait::Until([download] { return download->Done; }));
}

void DealRequests::ReadyStartDailyGame(const std::string& dealData, DateTime time) {
    std::optional<std::vector<CardRecord>> deal = ReadDealText(dealData);
    if (!deal) {
        table.SetNewGameButtonEffect(true);
        if (AlertPanel* alert = AlertPanel::Instance()) alert->Show(AlertPanelDesc::DailyDataError);
        return;
    }

    // A new game of the day, always scored as Standard, counted as played.
    GameData& data = GameData::Instance();
    data.ScoreMode = Scoring::Standard;
    data.Draw3Card = PermanentData::Instance().DrawCount();
    data.StartGameDrawStatus = data.Draw3Card;
    data.Init();
    data.DailyGame = true;
    data.DailyGameTime = time;
    StatisticsData::Instance().AddPlayCount(data);

    data.CardRecordList = std::move(*deal);
    table.StartGame();
}

// ---- Stopping ------------------------------------------------------------------------------

void DealRequests::StopDealRequests() {
    Engine& engine = table.GetEngine();
    Routines& routines = engine.GetRoutines();
    Http* http = engine.Platform().Network;
    for (RoutineId* routine : {&winDealFetch, &winDealTimeOut, &dailyDownload}) {
        if (*routine) routines.Stop(*routine);
        *routine = 0;
    }
    for (HttpRequestId* request : {&winDealRequest, &dailyRequest}) {
        if (http && *request) http->Cancel(*request);
        *request = 0;
    }
}

} // namespace corvella
