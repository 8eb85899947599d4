/*
 * Checks that RunOnceADayCheck stamps and stores the given time once a full 24 hours have passed
 * since the last stamp, not at a change of date, and that GameDataManager calls its check hook
 * ahead of its save hook on a pause. The stamp goes through PermanentData into an in-memory store
 * that the fixture installs before the test body runs.
 */
#include "daily/OnceADayCheck.h"

#include "base/Log.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/RunContext.h"
#include "persist/PermanentData.h"
#include "persist/Storage.h"
#include "shell/GameDataManager.h"
#include "testing/MemoryPrefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvella {
namespace {

class OnceADayCheckTest : public ::testing::Test {
protected:
    OnceADayCheckTest() {
        Log::SetEcho(false);
        // The members are initialised before this body, so prefs already holds the store; Storage
        // gets a plain pointer and the fixture keeps ownership.
        Storage::Current().Store = prefs.get();
    }
    ~OnceADayCheckTest() override { Log::SetEcho(true); }
    // The stamp as the store holds it.
    DateTime Stored() {
        // Dropping the record in memory makes the next Instance call read the store, so a stamp
        // that was set but not saved does not count.
        PermanentData::ResetInstance();
        return PermanentData::Instance().OpenGameDateTime;
    }

    RunContext context; // first made, last gone
    std::unique_ptr<Prefs> prefs = MakeMemoryPrefs();
};

DateTime Local(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return DateTime::FromParts(year, month, day, hour, minute, second, DateTimeKind::Local);
}

TEST_F(OnceADayCheckTest, StampsAndSavesOnlyAfterAFullDayOnTheDeviceClock) {
    // A new installation has the minimum date: the first start saves.
    ASSERT_TRUE(RunOnceADayCheck(Local(2020, 3, 1, 23, 0)));
    EXPECT_EQ(Stored(), Local(2020, 3, 1, 23, 0));

    struct Case {
        DateTime Now;
        bool Saves;
    } cases[] = {
        {Local(2020, 3, 2, 1, 0), false},       // past midnight, two hours later
        {Local(2020, 3, 2, 22, 59, 59), false}, // a second short of a day
        {Local(2020, 3, 2, 23, 0), true},       // a full day
        {Local(2020, 3, 3, 22, 0), false},      // the stamp moved with the last save
        {Local(2020, 3, 10, 8, 0), true},
    };
    for (const Case& c : cases) {
        // Read ahead of the check, as a row that must not save is compared with the stamp still
        // stored.
        DateTime before = Stored();
        EXPECT_EQ(RunOnceADayCheck(c.Now), c.Saves) << c.Now.ToXmlText();
        EXPECT_EQ(Stored(), c.Saves ? c.Now : before) << c.Now.ToXmlText();
    }
}

TEST_F(OnceADayCheckTest, PausingRunsTheCheckBeforeTheSaveAll) {
    Services services;
    services.Store = prefs.get();
    Engine engine(services);
    GameDataManager* manager = engine.Root().AddChild("Services")->AddComponent<GameDataManager>();
    std::vector<std::string> order;
    manager->OnceADayCheck = [&] { order.push_back("check"); };
    manager->SaveGameOnTable = [&] { order.push_back("save"); };
    manager->OnApplicationPause();
    EXPECT_EQ(order, (std::vector<std::string>{"check", "save"}));
    order.clear();
    manager->OnApplicationQuit();
    EXPECT_EQ(order, (std::vector<std::string>{"save"}));
}

} // namespace
} // namespace corvella
