/*
 * A winnable deal is asked of a store while the loading panel is up, and a local deal file takes
 * over when the answer is bad or later than one second. Each test sets the store's behaviour
 * before starting the game, then compares the dealt deck with the store's deal or looks it up
 * among the local files. The play and shuffle counts show that one request never starts two games.
 * A held answer leaves the store only on Release, which lets a test place it before or after the
 * time-out.
 */
#include "DealSourceFixture.h"

#include <set>

namespace corvella::testing {
namespace {

using WinDealTest = DealSourceTest;

TEST_F(WinDealTest, AnAnswerWithinTheSecondIsPlayedAndTheTimeOutThenDoesNothing) {
    Open();
    store.Set(DealStore::Behaviour::Held());
    table->StartWinDealGame();
    EXPECT_TRUE(Loading());
    EXPECT_EQ(BackKeyManager::Instance()->Keys().back(), "LoadingPanel");
    // No game is in play while the panel is up; the status turns to Playing once the deal is on
    // the table.
    EXPECT_EQ(Game().GameStatus, GameStatus::Clear);

    // The store answers half a second later.
    Run(0.5);
    // The request has to have reached the store before Release, or there would be nothing to
    // answer.
    ASSERT_TRUE(FramesUntil([&] { return store.Paths().size() == 1; }));
    store.Release();
    ASSERT_TRUE(FramesUntil([] { return !Loading(); }));
    auto [draw, number] = StorePathParts(store.Paths().at(0));
    EXPECT_EQ(draw, 1);
    // Draw one deals are numbered from 0 to 41341.
    EXPECT_TRUE(number >= 0 && number < 41342) << number;
    EXPECT_EQ(Deal(), StoreDeal(draw, number));
    EXPECT_TRUE(Game().WinDeal);
    EXPECT_FALSE(Game().DailyGame);
    EXPECT_EQ(Game().Draw3Card, DrawCount::One);
    EXPECT_EQ(Game().StartGameDrawStatus, DrawCount::One);

    // The time-out finds the fetch settled.
    Run(1.5);
    EXPECT_EQ(Deal(), StoreDeal(draw, number));
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 1);
    EXPECT_EQ(Shuffles(), 1);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    // The columns take 1 + 2 + ... + 7 = 28 cards, which leaves 24 of the 52.
    EXPECT_EQ(table->WashedCardsList.size(), 24u);
}

TEST_F(WinDealTest, ALateAnswerIsDroppedAndExactlyOneGameStarts) {
    Open();
    store.Set(DealStore::Behaviour::Held());
    table->StartWinDealGame();
    ASSERT_TRUE(FramesUntil([&] { return store.Paths().size() == 1; }));
    // Two frames more than the limit, so that rounding in the summed frame times cannot leave the
    // time-out just short.
    Run(1.0 + 2.0 / 60);
    EXPECT_FALSE(Loading());
    std::optional<std::pair<int, int>> file = LocalFileOf(Deal());
    ASSERT_TRUE(file.has_value()) << "a local deal is played after one second";
    EXPECT_EQ(file->first, 1);
    EXPECT_TRUE(Game().WinDeal);
    EXPECT_EQ(network->PendingCount(), 0u) << "the store's request is dropped";

    // The answer comes at 1.5 s and changes nothing.
    Run(0.5);
    store.Release();
    // The short sleeps give the network real time, at least 60 ms in all, to deliver the late
    // answer; frames alone could run through before it arrives.
    for (int i = 0; i < 30; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(LocalFileOf(Deal()), file);
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 1);
    EXPECT_EQ(Shuffles(), 1);
}

TEST_F(WinDealTest, ErrorsAwayStoresAndBadBodiesFallBackToALocalDealAtOnce) {
    const std::string deal = StoreDeal(1, 7);
    // Drops the last card and appends the first again. The count stays at 52, so only a check for
    // repeated cards can refuse this text.
    std::string duplicate = deal.substr(0, deal.rfind('_')) + "_" + deal.substr(0, deal.find('_'));
    // Each bad body is a good deal changed in one respect, apart from the error page and the empty
    // one. The oversized body only gains spaces, which are allowed around a deal, so its size
    // alone is the reason to refuse it.
    struct Case {
        const char* Name;
        DealStore::Behaviour Behaviour;
        bool StoreAway = false;
    } cases[] = {
        {"error status", DealStore::Behaviour::WithStatus(500)},
        {"not found", DealStore::Behaviour::WithStatus(404)},
        {"no store", DealStore::Behaviour(), true},
        {"an error page with a success status",
         DealStore::Behaviour::WithBody("<html><body>Service unavailable</body></html>")},
        {"an empty body", DealStore::Behaviour::WithBody("")},
        {"51 entries", DealStore::Behaviour::WithBody(deal.substr(0, deal.rfind('_')))},
        {"53 entries", DealStore::Behaviour::WithBody(deal + "_1|Heart")},
        {"a card twice", DealStore::Behaviour::WithBody(duplicate)},
        {"a number out of range", DealStore::Behaviour::WithBody("14|Heart" + deal.substr(deal.find('_')))},
        {"an unknown suit", DealStore::Behaviour::WithBody("1|Star" + deal.substr(deal.find('_')))},
        {"a body over 16 KiB", DealStore::Behaviour::WithBody(deal + std::string(17 * 1024, ' '))},
    };
    Open();
    int plays = 0;
    for (const Case& c : cases) {
        // Set anew for each case, so the cases after the closed port reach the store again.
        GameSettings::Current().DealStoreUrl =
            c.StoreAway ? "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/deals/" : store.BaseUrl();
        store.Set(c.Behaviour);
        table->StartWinDealGame();
        ASSERT_TRUE(FramesUntil([] { return !Loading(); })) << c.Name;
        EXPECT_TRUE(LocalFileOf(Deal()).has_value()) << c.Name;
        EXPECT_TRUE(Game().WinDeal) << c.Name;
        // The statistics add up over the loop, so this expects exactly one new game for each case.
        EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, ++plays) << c.Name;
        Run(0.2);
        EXPECT_EQ(CardsOnTable(), 52u) << c.Name;
    }
}

TEST_F(WinDealTest, ADealTextIsReadWithWhiteSpaceAroundItsPiecesAndSuitsByNumber) {
    const std::string deal = StoreDeal(1, 7);
    // "1|Heart_2|Heart" becomes " 1 | Heart _\t2 | Heart" after both replacements. The bar is
    // escaped because it means "or" in a regular expression.
    std::string spaced = " " + std::regex_replace(deal, std::regex("\\|"), " | ");
    spaced = std::regex_replace(spaced, std::regex("_"), " _\t");
    std::string numbered = deal;
    // Suits may be given as numbers, so "1|Heart" turns into "1|0" and "1|Club" into "1|3".
    for (auto [name, number] : {std::pair{"Heart", "0"}, {"Diamond", "1"}, {"Spade", "2"}, {"Club", "3"}})
        numbered = std::regex_replace(numbered, std::regex(name), number);
    Open();
    for (const std::string& body : {deal + "\n", deal + "\r\n", spaced, numbered}) {
        store.Set(DealStore::Behaviour::WithBody(body));
        table->StartWinDealGame();
        ASSERT_TRUE(FramesUntil([] { return !Loading(); }));
        // Whatever form came in, the game's own record is written back in the plain form with suit
        // names.
        EXPECT_EQ(Deal(), deal) << body;
    }
}

TEST_F(WinDealTest, DrawThreeAsksForData3BelowItsCountAndFallsBackToADrawThreeFile) {
    PermanentData::Instance().Draw3Card = true;
    Open();
    // An error answer falls back at once, so the loop does not wait for the time-out, and every
    // pass tests both the request and the choice of a local file.
    store.Set(DealStore::Behaviour::WithStatus(503));
    constexpr int Requests = 25;
    for (int i = 0; i < Requests; ++i) {
        table->StartWinDealGame();
        ASSERT_TRUE(FramesUntil([] { return !Loading(); }));
        std::optional<std::pair<int, int>> file = LocalFileOf(Deal());
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->first, 3);
        EXPECT_EQ(Game().Draw3Card, DrawCount::Three);
    }
    std::set<int> numbers;
    for (const std::string& path : store.Paths()) {
        auto [draw, number] = StorePathParts(path);
        EXPECT_EQ(draw, 3) << path;
        // Draw three has its own, smaller count: 0 to 38300.
        EXPECT_TRUE(number >= 0 && number < 38301) << path;
        numbers.insert(number);
    }
    // One request for each start, so a failed one is not tried again.
    EXPECT_EQ(store.Paths().size(), static_cast<size_t>(Requests));
    // Guards against a number that is picked once and then reused; 25 equal picks by chance are
    // practically impossible.
    EXPECT_GT(numbers.size(), 1u);
    EXPECT_EQ(StatisticsData::Instance().ThreeCardsPlayCounts, Requests);
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 0);
}

TEST_F(WinDealTest, VegasScoringRefusesAndLeavesTheGameOnTheTable) {
    PermanentData::Instance().ScoreMode = Scoring::Vegas;
    Open();
    GameData& game = Game();
    game.ScoreMode = Scoring::Vegas;
    game.Draw3Card = DrawCount::One;
    game.Init();
    // Puts an ordinary game on the table first, so there is something the refusal has to leave
    // untouched.
    table->StartGame();
    Run(1.0);
    const std::string before = Deal();
    ASSERT_EQ(CardsOnTable(), 52u);

    table->StartWinDealGame();
    // Longer than the one second limit, so a fallback deal that started late would show in the
    // checks below.
    Run(1.5);
    EXPECT_EQ(ShownAlert(), AlertText(AlertPanelDesc::VegasErrorAlert));
    EXPECT_FALSE(Loading());
    // The refusal comes before any request is sent.
    EXPECT_TRUE(store.Paths().empty());
    EXPECT_EQ(Deal(), before);
    EXPECT_EQ(CardsOnTable(), 52u);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
}

TEST_F(WinDealTest, LocalFilesThatAreNoDealsGiveAShuffledGameThatIsNoWinnableDeal) {
    // Two cards are no full deal, so with the store failing as well both sources are spent. The
    // loader is a local and goes before the fixture's members do, which is why the engine is reset
    // by hand at the end.
    ResourceLoader damaged(DealAssets("damaged-deal-assets", "1|Heart_2|Heart").string());
    UseAssets(damaged);
    Open();
    store.Set(DealStore::Behaviour::WithStatus(500));
    table->StartWinDealGame();
    ASSERT_TRUE(FramesUntil([] { return !Loading(); }));
    EXPECT_FALSE(Game().WinDeal);
    EXPECT_EQ(Game().CardRecordList.size(), 52u) << "the start shuffled a new deck";
    // The shuffled deck still has to read as a proper deal text, although it is not marked as
    // winnable.
    EXPECT_TRUE(ReadDealText(Deal()).has_value());
    EXPECT_EQ(StatisticsData::Instance().OneCardPlayCounts, 1);
    engine.reset(); // before the damaged assets go
}

} // namespace
} // namespace corvella::testing
