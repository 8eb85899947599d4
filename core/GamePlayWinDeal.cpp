// Winnable deals: a deal from the remote deal store, or from the local deal files when the
// store has not answered well within one second.

#include "core/GamePlay.h"

#include "base/Log.h"
#include "base/Random.h"
#include "core/DealSource.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/ResourceLoader.h"
#include "model/DealConfig.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "shell/AlertPanel.h"
#include "shell/LoadingPanel.h"

#include <string>

namespace corvella {

namespace {

constexpr double WinDealWaitSeconds = 1;      // game time the store has before a local deal is played
constexpr double WinDealRequestSeconds = 10;  // the transfer's own limit; the wait above drops it first

} // namespace

bool GamePlay::WinDealRefused() {
    constexpr int VegasScoring = 3;
    return PermanentData::Instance().ScoreMode == VegasScoring;
}

void GamePlay::StartWinDealGame() {
    // 1. Vegas scoring refuses; nothing changes.
    if (WinDealRefused()) {
        if (AlertPanel* alert = AlertPanel::Instance()) alert->Show(AlertPanelDesc::VegasErrorAlert);
        return;
    }
    StopDealRequests();
    // 2.-4.
    ClearGame();
    loadwinDeal = false;
    LoadingPanel::CreateLoadingPanel();
    if (LoadingPanel* loading = LoadingPanel::Instance()) loading->Show();
    // 5. The request goes out now; both routines then wait.
    winDealFetch = LoadWinDeal();
    winDealTimeOut = StopLoadWinDeal(winDealFetch);
}

RoutineId GamePlay::LoadWinDeal() {
    const int draw = PermanentData::Instance().DrawCount();
    Random* rng = GetEngine().Platform().Rng;
    const int number = rng ? rng->Range(0, Config::WinDealGitHubCount[static_cast<size_t>(draw - 1)]) : 0;
    std::shared_ptr<DealDownload> download =
        StartDealDownload(GetEngine().Platform().Network, draw, number, WinDealRequestSeconds);
    winDealRequest = download->Id;
    return GetEngine().StartRoutine(
        GetNode(),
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

RoutineId GamePlay::StopLoadWinDeal(RoutineId fetch) {
    return GetEngine().StartRoutine(
        GetNode(),
        [this, fetch] {
            if (loadwinDeal) return Wait::Done();
            GetEngine().GetRoutines().Stop(fetch);
            if (Http* http = GetEngine().Platform().Network; http && winDealRequest) http->Cancel(winDealRequest);
            winDealRequest = 0;
            loadwinDeal = true;
            Log::Info("the deal store did not answer within a second; a local deal is played");
            PlayWinDeal(std::string());
            return Wait::Done();
        },
        Wait::GameSeconds(WinDealWaitSeconds));
}

void GamePlay::PlayWinDeal(const std::string& records) {
    // 1.
    if (LoadingPanel* loading = LoadingPanel::Instance()) loading->Hide();

    // 2.-3.
    GameData& data = Data();
    const PermanentData& settings = PermanentData::Instance();
    data.ScoreMode = settings.ScoreMode;
    data.Draw3Card = settings.DrawCount();
    data.Init();
    data.StartGameDrawStatus = data.Draw3Card;
    data.DailyGame = false;
    data.WinDeal = true;
    StatisticsData::Instance().AddPlayCount(data);

    // 4. An empty text, or one that is not a deal, gives a local deal file.
    std::optional<std::vector<CardRecord>> deal = ReadDealText(records);
    if (!deal && !records.empty()) Log::Warning("the deal store's answer is not a deal text; a local deal is played");
    if (!deal) {
        Random* rng = GetEngine().Platform().Rng;
        const int files = data.Draw3Card == 3 ? Config::Draw3LocalCount : Config::Draw1LocalCount;
        const int number = rng ? rng->Range(0, files) : 0;
        const std::string file = "SaveData/Draw" + std::to_string(data.Draw3Card) + "/" + std::to_string(number);
        const ResourceLoader* resources = GetEngine().Platform().Resources;
        std::optional<std::string> text = resources ? resources->LoadText(file) : std::nullopt;
        if (text) {
            deal = ReadDealText(*text);
            if (!deal) Log::Error("the deal file " + file + " is not a deal text");
        }
    }

    // 5. No deal at all: the start shuffles one.
    if (deal) data.CardRecordList = std::move(*deal);
    else data.WinDeal = false;

    // 6.
    StartGame();
}

void GamePlay::StopDealRequests() {
    Routines& routines = GetEngine().GetRoutines();
    Http* http = GetEngine().Platform().Network;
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
