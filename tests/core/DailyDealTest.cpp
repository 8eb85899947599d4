/*
 * Starts daily games against a loopback deal store and follows one day's deal from the request,
 * through the text saved under "DailyChallenge/", to the cards in Game(). The tests set the
 * store's address and behaviour first, call StartDailyGame, then step frames until the loading
 * panel is gone before they read results. The saved key is the date followed by the draw count, so
 * 1 March 2020 in draw one is 202003011. Settings, store and saved data carry over from one start
 * to the next within a test, so the order of steps matters.
 */
#include "DealSourceFixture.h"

#include "table/ScaleEffect.h"

namespace corvella::testing {
namespace {

using DailyDealTest = DealSourceTest;

const DateTime FirstOfMarch = DateTime::FromParts(2020, 3, 1, 0, 0, 0, DateTimeKind::Utc);

TEST_F(DailyDealTest, ADayIsDownloadedOnceThenPlayedFromTheDeviceEvenOffline) {
    PermanentData::Instance().ScoreMode = Scoring::Vegas; // a daily game is scored as Standard whatever the setting
    Open();
    table->StartDailyGame(FirstOfMarch);
    EXPECT_TRUE(Loading());
    ASSERT_TRUE(FramesUntil([] { return !Loading(); }));
    ASSERT_EQ(store.Paths().size(), 1u);
    // The test does not fix the deal number: it reads it from the requested path and rebuilds the
    // expected text. A path ending in data1/5 gives StoreDeal(1, 5), which is the shuffle of seed
    // 100005.
    auto [draw, number] = StorePathParts(store.Paths()[0]);
    EXPECT_EQ(draw, 1);
    EXPECT_TRUE(number >= 0 && number < 41342) << number;
    const std::string deal = StoreDeal(draw, number);
    EXPECT_EQ(Deal(), deal);
    EXPECT_EQ(SaveDataHelper::GetString("DailyChallenge/202003011"), deal);
    EXPECT_TRUE(Game().DailyGame);
    EXPECT_EQ(Game().DailyGameTime, FirstOfMarch);
    EXPECT_EQ(Game().ScoreMode, Scoring::Standard);
    // A Vegas game opens at -52, so 0 confirms that the setting made above was not applied.
    EXPECT_EQ(Game().GameScore, 0);
    EXPECT_EQ(Game().Draw3Card, DrawCount::One);
    EXPECT_EQ(Game().StartGameDrawStatus, DrawCount::One);
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 1);
    // The deal takes 28 * 0.03 = 0.84 seconds, so one second is enough to pass from Start to
    // Playing.
    Run(1.0);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);

    // The second time the store is away: the same cards, from the cache, without waiting.
    GameSettings::Current().DealStoreUrl = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/deals/";
    // 3600 seconds after midnight is still 1 March, so the key is again 202003011. Loading() is
    // checked without stepping a frame, which shows the deal came from the saved text within the
    // call.
    table->StartDailyGame(FirstOfMarch.AddSeconds(3600)); // any time of the day
    EXPECT_FALSE(Loading());
    EXPECT_EQ(Deal(), deal);
    EXPECT_EQ(network->PendingCount(), 0u);
    // A replay from the saved text counts as another play.
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 2);
    Run(1.0);
    EXPECT_EQ(CardsOnTable(), 52u);

    // Draw three is a day of its own.
    GameSettings::Current().DealStoreUrl = store.BaseUrl();
    // The key now ends in 3, so the saved draw-one text does not answer for it and a second
    // request reaches the store.
    PermanentData::Instance().Draw3Card = true;
    table->StartDailyGame(FirstOfMarch);
    ASSERT_TRUE(FramesUntil([] { return !Loading(); }));
    ASSERT_EQ(store.Paths().size(), 2u);
    auto [draw3, number3] = StorePathParts(store.Paths()[1]);
    EXPECT_EQ(draw3, 3);
    EXPECT_TRUE(number3 >= 0 && number3 < 38301) << number3;
    EXPECT_EQ(SaveDataHelper::GetString("DailyChallenge/202003013"), StoreDeal(3, number3));
    EXPECT_EQ(SaveDataHelper::GetString("DailyChallenge/202003011"), deal);
    EXPECT_EQ(Game().Draw3Card, DrawCount::Three);
    EXPECT_EQ(StatisticsData::Instance().ThreeCardsPlayCounts, 1);
}

TEST_F(DailyDealTest, AFailedDownloadLeavesAnEmptyTableAndTheDataErrorAlert) {
    // Raw material for the bad bodies below, not the day's deal. Entries are joined by '_', so
    // cutting the last one and appending the first gives 52 entries with one card twice and one
    // missing.
    const std::string deal = StoreDeal(1, 3);
    // The cases fall into two groups. An error status, a refused connection or an oversized body
    // leaves the key absent, while a success status with a bad text leaves the key present and
    // empty. The oversized body is a full deal followed by 17408 newlines, and it belongs to the
    // first group.
    struct Case {
        const char* Name;
        DealStore::Behaviour Behaviour;
        bool StoreAway;
        bool CachesEmpty; // a success status with a body that is no deal caches the empty text
    } cases[] = {
        {"error status", DealStore::Behaviour::WithStatus(500), false, false},
        {"no store", DealStore::Behaviour(), true, false},
        {"an empty body", DealStore::Behaviour::WithBody(""), false, true},
        {"an error page with a success status", DealStore::Behaviour::WithBody("<html>busy</html>"), false, true},
        {"a card twice",
         DealStore::Behaviour::WithBody(deal.substr(0, deal.rfind('_')) + "_" + deal.substr(0, deal.find('_'))), false,
         true},
        {"a body over 16 KiB", DealStore::Behaviour::WithBody(deal + std::string(17 * 1024, '\n')), false, false},
    };
    Open();
    const std::string key = "DailyChallenge/202003011";
    for (const Case& c : cases) {
        GameSettings::Current().DealStoreUrl =
            c.StoreAway ? "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/deals/" : store.BaseUrl();
        store.Set(c.Behaviour);
        // The cases share one table and one key. Without the delete, the empty text saved by one
        // case would still be there when the next one expects no key.
        SaveDataHelper::DeleteKey(key);
        // Cleared so that a true value afterwards comes from this failure and not from the
        // previous case.
        table->newGameScaleEffect->IsEnable = false;
        table->StartDailyGame(FirstOfMarch);
        ASSERT_TRUE(FramesUntil([] { return !Loading(); })) << c.Name;
        EXPECT_EQ(ShownAlert(), AlertText(AlertPanelDesc::DailyDataError)) << c.Name;
        EXPECT_TRUE(table->newGameScaleEffect->IsEnable) << c.Name << ": the new-game button pulses";
        EXPECT_EQ(CardsOnTable(), 0u) << c.Name;
        EXPECT_EQ(Game().GameStatus, GameStatus::Clear) << c.Name;
        // The counter runs on across the cases, so 0 here also shows that no earlier failure was
        // counted as a play.
        EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 0) << c.Name;
        EXPECT_EQ(SaveDataHelper::ContainKey(key), c.CachesEmpty) << c.Name;
        if (c.CachesEmpty) {
            EXPECT_EQ(SaveDataHelper::GetString(key), "") << c.Name;
        }
        // Closed before the next case, so that ShownAlert() cannot read this case's alert as the
        // next one's.
        CloseAlert();
    }

    // An empty cached text counts as absent: the next play downloads again.
    const size_t before = store.Paths().size();
    GameSettings::Current().DealStoreUrl = store.BaseUrl();
    // The default behaviour is status 200 with the deal the address names.
    store.Set(DealStore::Behaviour());
    table->StartDailyGame(FirstOfMarch);
    ASSERT_TRUE(FramesUntil([] { return !Loading(); }));
    // Compared with a count taken just before, because the case with the closed port added no
    // path.
    EXPECT_EQ(store.Paths().size(), before + 1);
    EXPECT_TRUE(Game().DailyGame);
    EXPECT_EQ(Deal(), SaveDataHelper::GetString(key));
}

TEST_F(DailyDealTest, ADownloadThatNeverAnswersEndsInTheDataErrorAlert) {
    SilentListener silent;
    GameSettings::Current().DealStoreUrl = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/deals/";
    // Far below the 3 seconds RealFramesUntil allows, so the download's own limit ends the wait
    // and not the test's.
    GameSettings::Current().DailyDownloadTimeoutSeconds = 0.3;
    Open();
    table->StartDailyGame(FirstOfMarch);
    // The back key check below means something only while the panel is up, so the test stops here
    // if it is not.
    ASSERT_TRUE(Loading());

    // Meanwhile the back key is swallowed by the loading panel.
    LogCapture log;
    engine->Input().QueueBack();
    Frame();
    EXPECT_FALSE(log.Contains("QuitPanel"));
    EXPECT_EQ(BackKeyManager::Instance()->Keys().back(), "LoadingPanel");

    // FramesUntil steps frames of no time; this wait passes real time, about 16 ms a frame, until
    // the time-out is reported.
    ASSERT_TRUE(RealFramesUntil([] { return !Loading(); }));
    EXPECT_EQ(ShownAlert(), AlertText(AlertPanelDesc::DailyDataError));
    EXPECT_EQ(CardsOnTable(), 0u);
    EXPECT_FALSE(SaveDataHelper::ContainKey("DailyChallenge/202003011"));
}

TEST_F(DailyDealTest, ADamagedCacheIsDownloadedAgainAndADrawChangeMeanwhileFilesTheNewMode) {
    Open();
    // Written through prefs and not SaveDataHelper, so the stored record itself is unreadable. The
    // second half of the test stores a readable record whose text has just two cards.
    prefs->Write("DailyChallenge/202003011", "not a stored record");
    table->StartDailyGame(FirstOfMarch);
    ASSERT_TRUE(FramesUntil([] { return !Loading(); }));
    ASSERT_EQ(store.Paths().size(), 1u);
    auto [draw, number] = StorePathParts(store.Paths()[0]);
    EXPECT_EQ(SaveDataHelper::GetString("DailyChallenge/202003011"), StoreDeal(draw, number));

    // A cached value that reads but is no deal is downloaded again too.
    SaveDataHelper::SaveData("DailyChallenge/202003021", std::string_view("1|Heart_2|Heart"));
    const DateTime secondOfMarch = FirstOfMarch.AddDays(1);
    store.Set(DealStore::Behaviour::Held());
    table->StartDailyGame(secondOfMarch);
    // The store notes the path before it holds the answer, so two paths mean the draw-one address
    // has already been sent when the setting changes.
    ASSERT_TRUE(FramesUntil([&] { return store.Paths().size() == 2; }));
    // The draw setting changes during the download: the deal is filed under the new mode.
    PermanentData::Instance().Draw3Card = true;
    store.Release();
    ASSERT_TRUE(FramesUntil([] { return !Loading(); }));
    auto [draw2, number2] = StorePathParts(store.Paths()[1]);
    EXPECT_EQ(draw2, 1);
    // The deal follows the address, draw one, while the key follows the setting at the time of
    // arrival, draw three. The old text under the draw-one key is therefore left as it was.
    EXPECT_EQ(SaveDataHelper::GetString("DailyChallenge/202003023"), StoreDeal(1, number2));
    EXPECT_EQ(SaveDataHelper::GetString("DailyChallenge/202003021"), "1|Heart_2|Heart");
}

} // namespace
} // namespace corvella::testing
