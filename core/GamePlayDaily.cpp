// Daily challenge deals: one deal per day and draw mode, picked at random from the deal
// store the first time the day is played on this device and cached from then on.

#include "core/GamePlay.h"

#include "base/Log.h"
#include "base/Random.h"
#include "core/DealSource.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "model/DealConfig.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/SaveDataHelper.h"
#include "persist/StatisticsData.h"
#include "shell/AlertPanel.h"
#include "shell/GameSettings.h"
#include "shell/LoadingPanel.h"

#include <string>

namespace corvella {

namespace {

constexpr int StandardScoring = 2;

} // namespace

void GamePlay::StartDailyGame(DateTime time) {
    StopDealRequests();
    // 1.
    ClearGame();

    // 2.-3. The cache; a value that does not read, or is no deal text, counts as absent.
    const std::string key = DailyChallengeKey(DayText(time), PermanentData::Instance().DrawCount());
    std::string dealText;
    if (SaveDataHelper::ContainKey(key)) dealText = SaveDataHelper::GetString(key).value_or(std::string());
    if (!dealText.empty() && !ReadDealText(dealText)) {
        Log::Warning("the daily deal cached under " + key + " is not a deal text; it is downloaded again");
        dealText.clear();
    }

    // 4.-5.
    if (!dealText.empty()) {
        ReadyStartDailyGame(dealText, time);
        return;
    }
    LoadingPanel::CreateLoadingPanel();
    if (LoadingPanel* loading = LoadingPanel::Instance()) loading->Show();
    LoadDailyChallenge(time);
}

void GamePlay::LoadDailyChallenge(DateTime time) {
    // 1.-3.
    const std::string day = DayText(time);
    const int draw = PermanentData::Instance().DrawCount();
    Random* rng = GetEngine().Platform().Rng;
    const int number = rng ? rng->Range(0, Config::WinDealGitHubCount[static_cast<size_t>(draw - 1)]) : 0;
    std::shared_ptr<DealDownload> download = StartDealDownload(GetEngine().Platform().Network, draw, number,
                                                               GameSettings::Current().DailyDownloadTimeoutSeconds);
    dailyRequest = download->Id;
    dailyDownload = GetEngine().StartRoutine(
        GetNode(),
        [this, download, day, time, address = DealStoreAddress(draw, number)] {
            dailyRequest = 0;
            dailyDownload = 0;
            // 4.
            if (LoadingPanel* loading = LoadingPanel::Instance()) loading->Hide();
            const HttpResponse& response = download->Response;
            if (response.Ok()) {
                // 5. A body that is no deal text counts as empty; the empty text is cached as
                // the store gave it would be, and an empty cached text reads as absent.
                std::string text = response.Body;
                if (!ReadDealText(text)) {
                    if (!text.empty()) Log::Warning("the daily deal from " + address + " is not a deal text");
                    text.clear();
                }
                ReadyStartDailyGame(text, time);
                // The draw setting is read again: a change during the download files the deal
                // under the new mode.
                SaveDataHelper::SaveData(DailyChallengeKey(day, PermanentData::Instance().DrawCount()), std::string_view(text));
            } else {
                // 6. Error, error status, no store, or the time-out.
                Log::Warning(response.ErrorText);
                ReadyStartDailyGame(std::string(), time);
            }
            return Wait::Done();
        },
        Wait::Until([download] { return download->Done; }));
}

void GamePlay::ReadyStartDailyGame(const std::string& dealData, DateTime time) {
    // 1.
    std::optional<std::vector<CardRecord>> deal = ReadDealText(dealData);
    if (!deal) {
        SetNewGameButtonEffect(true);
        if (AlertPanel* alert = AlertPanel::Instance()) alert->Show(AlertPanelDesc::DailyDataError);
        return;
    }

    // 2.-3. A daily game is always scored as Standard.
    GameData& data = Data();
    data.ScoreMode = StandardScoring;
    data.Draw3Card = PermanentData::Instance().DrawCount();
    data.StartGameDrawStatus = data.Draw3Card;
    data.Init();
    data.DailyGame = true;
    data.DailyGameTime = time;
    StatisticsData::Instance().AddPlayCount(data);

    // 4.-5.
    data.CardRecordList = std::move(*deal);
    StartGame();
}

} // namespace corvella
