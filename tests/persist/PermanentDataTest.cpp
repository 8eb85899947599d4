// The settings record: a first start, its stored form, the day and month records and
// documents written by older releases.

#include "PersistFixture.h"

#include "persist/SaveDataHelper.h"

#include <gtest/gtest.h>

#include <set>

namespace corvella {
namespace {

// Tests the settings record both as the shared object from PermanentData::Instance() and as the
// document kept in the memory store. A typical test changes and saves the record, or plants a
// hand-written document, then calls Restart so that the next Instance() has to load from the
// store. The two dictionaries travel as text, so their converters are also tested alone, without
// the fixture. The last test brings in GameData, whose loading depends on a flag in the settings.
constexpr int64_t FirstOfMarch2020 = 637186176000000000;
// Ticks are 100 ns, so a day is 864000000000 of them and this is FirstOfMarch2020 plus exactly one
// day. Both are midnights, the form the keys of DailyDataDictionary take.
constexpr int64_t SecondOfMarch2020 = 637187040000000000;

class PermanentDataTest : public PersistTest {};

// With nothing stored, Instance() returns a record set up with first-start values, which differ
// from the plain constructor's: Sound is true and ScoreMode is Standard here, but false and 0 when
// an old document lacks them.
TEST_F(PermanentDataTest, FirstStartGivesNewRecordAndWritesNothing) {
    LogCapture log;
    const PermanentData& settings = PermanentData::Instance();
    EXPECT_TRUE(settings.Sound);
    EXPECT_EQ(settings.ScoreMode, Scoring::Standard);
    EXPECT_TRUE(settings.Version116);
    EXPECT_FALSE(settings.Draw3Card);
    EXPECT_FALSE(settings.FirstPlayGame);
    EXPECT_EQ(settings.Orientation, OrientationSetting::Automatic);
    EXPECT_EQ(settings.BackGroundIndex + settings.CardBackIndex + settings.CardFaceIndex + settings.Launch, 0);
    EXPECT_EQ(settings.OpenGameDateTime, DateTime::MinValue());
    EXPECT_TRUE(settings.UserGroup == 1 || settings.UserGroup == 2) << settings.UserGroup;
    EXPECT_TRUE(settings.DailyDataDictionary.empty());
    EXPECT_TRUE(settings.MonthDataDictionary.empty());
    EXPECT_FALSE(store->Exists("PermanentData"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(&PermanentData::Instance(), &settings);
}

TEST_F(PermanentDataTest, UserGroupIsOneOrTwoAndBothOccur) {
    std::set<int32_t> groups;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        // Storage holds a pointer to this same rng, so seeding it here steers the draw inside
        // Init, and fixed seeds keep the result repeatable.
        rng.Seed(seed);
        PermanentData settings;
        settings.Init();
        groups.insert(settings.UserGroup);
    }
    // Comparing whole sets fails both when a group never comes up and when a value outside 1 and 2
    // does.
    EXPECT_EQ(groups, (std::set<int32_t>{1, 2}));

    // A stored record without a group, or with 0, gets one on load.
    for (const char* body : {"<PermanentData />", "<PermanentData><UserGroup>0</UserGroup></PermanentData>"}) {
        StoreDocument("PermanentData", std::string("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>") + body);
        // Without this the second pass would get the record loaded in the first, and the document
        // with 0 would go unread.
        Restart();
        const int32_t group = PermanentData::Instance().UserGroup;
        EXPECT_TRUE(group == 1 || group == 2) << body << " gave " << group;
    }
}

// Values are picked to differ from a new record's wherever those are fixed, so a member lost in
// writing or reading shows up as a default. Version116 is left alone and must come back as the
// true it started with.
TEST_F(PermanentDataTest, EveryMemberRoundTrips) {
    PermanentData& settings = PermanentData::Instance();
    settings.BackGroundIndex = 3;
    settings.CardBackIndex = 7;
    settings.CardFaceIndex = 2; // the newest face style
    settings.Draw3Card = true;
    settings.FirstPlayGame = true;
    settings.Launch = 41;
    settings.LeftHandOn = true;
    // Five extra ticks are half a microsecond, so rounding to milliseconds or microseconds on the
    // way would fail the comparison below.
    settings.OpenGameDateTime = DateTime::FromParts(2021, 7, 9, 23, 59, 58, DateTimeKind::Local).AddTicks(5);
    settings.Orientation = OrientationSetting::Landscape;
    settings.RateUs = true;
    settings.ScoreMode = Scoring::Vegas;
    settings.Sound = false;
    settings.UserGroup = 2;
    settings.ReduceMotion = true;
    settings.WatchWinnable = false;
    settings.SmartHint = true;
    settings.DailyDataDictionary = {{FirstOfMarch2020, 1}, {SecondOfMarch2020, 2}};
    settings.MonthDataDictionary = {{"20203", 2}, {"202012", 0}};
    settings.Save();
    // A copy taken before Restart, because settings refers to the record that Restart discards.
    const PermanentData saved = settings;
    Restart();

    const PermanentData& read = PermanentData::Instance();
    EXPECT_NE(&read, &saved);
    EXPECT_EQ(read.BackGroundIndex, 3);
    EXPECT_EQ(read.CardBackIndex, 7);
    EXPECT_EQ(read.CardFaceIndex, 2);
    EXPECT_TRUE(read.Draw3Card);
    EXPECT_TRUE(read.FirstPlayGame);
    EXPECT_EQ(read.Launch, 41);
    EXPECT_TRUE(read.LeftHandOn);
    EXPECT_EQ(read.OpenGameDateTime, saved.OpenGameDateTime);
    EXPECT_EQ(read.OpenGameDateTime.Kind(), DateTimeKind::Local);
    EXPECT_EQ(read.Orientation, OrientationSetting::Landscape);
    EXPECT_TRUE(read.RateUs);
    EXPECT_EQ(read.ScoreMode, Scoring::Vegas);
    EXPECT_FALSE(read.Sound);
    EXPECT_TRUE(read.Version116);
    EXPECT_EQ(read.UserGroup, 2);
    EXPECT_TRUE(read.ReduceMotion);
    EXPECT_FALSE(read.WatchWinnable);
    EXPECT_TRUE(read.SmartHint);
    EXPECT_EQ(read.DailyDataDictionary, saved.DailyDataDictionary);
    EXPECT_EQ(read.MonthDataDictionary, saved.MonthDataDictionary);
    // Entries are key_value joined by |, in ascending key order because the dictionary is a
    // std::map.
    EXPECT_EQ(read.DailyDataString, "637186176000000000_1|637187040000000000_2");
}

// Elements absent from a stored document leave their members at the constructor's values, which is
// true for WatchWinnable. A stored group of 1 is kept and not drawn again.
TEST_F(PermanentDataTest, ARecordFromBeforeReduceMotionKeepsItsSettingsWithMotionOn) {
    StoreDocument("PermanentData",
                  "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><PermanentData>"
                  "<CardBackIndex>2</CardBackIndex><Sound>false</Sound><UserGroup>1</UserGroup>"
                  "</PermanentData>");
    Restart();
    const PermanentData& read = PermanentData::Instance();
    EXPECT_FALSE(read.ReduceMotion);
    // Records from before the winnability watch read with it on, hints plain.
    EXPECT_TRUE(read.WatchWinnable);
    EXPECT_FALSE(read.SmartHint);
    EXPECT_EQ(read.CardBackIndex, 2);
    EXPECT_FALSE(read.Sound);
    EXPECT_EQ(read.UserGroup, 1);
}

// Save turns an empty dictionary into an empty string, not into no string, so both elements are
// present but empty.
TEST_F(PermanentDataTest, EmptyDictionariesAreStoredAsEmptyElements) {
    PermanentData::Instance().Save();
    const std::string document = StoredDocument("PermanentData");
    EXPECT_NE(document.find("<DailyDataString /><MonthDataString />"), std::string::npos) << document;
    Restart();
    // The member is optional, so this would also fail if the element were read as no value at all.
    EXPECT_EQ(PermanentData::Instance().DailyDataString, "");
    EXPECT_TRUE(PermanentData::Instance().DailyDataDictionary.empty());
    EXPECT_TRUE(PermanentData::Instance().MonthDataDictionary.empty());
}

// Both lookups insert a 0 entry when the key is absent and return the stored number otherwise.
TEST_F(PermanentDataTest, DayAndMonthKeys) {
    PermanentData& settings = PermanentData::Instance();
    // The time of day is cut off and the kind plays no part: 17:45:03 UTC here and local midnight
    // below both lead to the key FirstOfMarch2020.
    EXPECT_EQ(settings.GetDailyDay(DateTime::FromParts(2020, 3, 1, 17, 45, 3, DateTimeKind::Utc)), 0);
    EXPECT_EQ(settings.DailyDataDictionary.count(FirstOfMarch2020), 1u);
    settings.DailyDataDictionary[FirstOfMarch2020] = 2;
    EXPECT_EQ(settings.GetDailyDay(DateTime::FromParts(2020, 3, 1, 0, 0, 0, DateTimeKind::Local)), 2);
    EXPECT_EQ(settings.GetDailyDay(SecondOfMarch2020), 0);

    // A month key is the year followed by the month without a leading zero. With four-digit years
    // no two months share a key.
    const std::pair<std::pair<int, int>, const char*> months[] = {{{2020, 1}, "20201"},
                                                                  {{2020, 3}, "20203"},
                                                                  {{2020, 11}, "202011"},
                                                                  {{2020, 12}, "202012"},
                                                                  {{2021, 1}, "20211"}};
    for (const auto& [month, key] : months) EXPECT_EQ(PermanentData::MonthKey(month.first, month.second), key);
    EXPECT_EQ(settings.GetMonthData(DateTime::FromParts(2020, 12, 31, 23, 0, 0)), 0);
    EXPECT_EQ(settings.GetMonthData("20203"), 0);
    settings.MonthDataDictionary["20203"] = 5;
    EXPECT_EQ(settings.GetMonthData(DateTime::FromParts(2020, 3, 9)), 5);

    // Looking at a day or a month is remembered as a 0 entry.
    settings.Save();
    Restart();
    EXPECT_EQ(PermanentData::Instance().DailyDataString, "637186176000000000_2|637187040000000000_0");
    // Keys sort as text: 202012 comes before 20203 because 1 is less than 3 in the fifth place.
    EXPECT_EQ(PermanentData::Instance().MonthDataDictionary,
              (std::map<std::string, int32_t>{{"202012", 0}, {"20203", 5}}));
}

// The converters drop an entry they can't read, keep the rest and log a single line with the
// number dropped.
TEST(PermanentDataText, ReadsEntriesInAnyOrderAndSkipsGarbage) {
    // A plain TEST has no PersistTest constructor to silence the log, so echo is turned off here
    // and on again at the end.
    Log::SetEcho(false);
    const std::map<int64_t, int32_t> expected = {{FirstOfMarch2020, 1}, {SecondOfMarch2020, 0}};
    EXPECT_EQ(PermanentData::StringToDailyData("637186176000000000_1|637187040000000000_0"), expected);
    EXPECT_EQ(PermanentData::StringToDailyData("637187040000000000_0|637186176000000000_1"), expected);
    EXPECT_EQ(PermanentData::MonthDataToString({{"20203", 1}}), "20203_1");
    EXPECT_EQ(PermanentData::DailyDataToString({}), "");

    LogCapture log;
    EXPECT_TRUE(PermanentData::StringToDailyData("").empty());
    EXPECT_TRUE(log.Lines().empty());
    // Seven entries fail: junk, the empty piece between two bars, a lone underscore, x as key, x
    // as number, the long row of nines, which exceeds int64, and 99999999999, which exceeds the
    // int32 maximum of 2147483647.
    EXPECT_EQ(PermanentData::StringToDailyData(
                  "637186176000000000_1|junk||_|x_1|5_x|99999999999999999999_1|637187040000000000_0|1_99999999999"),
              expected);
    // Month keys are text, so _4 fails for its empty key and 20204_ for its missing number.
    EXPECT_EQ(PermanentData::StringToMonthData("20203_1|_4|20204_|202012_3"),
              (std::map<std::string, int32_t>{{"20203", 1}, {"202012", 3}}));
    const std::vector<LogLine> lines = log.Take();
    ASSERT_EQ(lines.size(), 2u); // one per text
    EXPECT_NE(lines[0].Text.find("skipped 7 unreadable DailyDataString entries"), std::string::npos) << lines[0].Text;
    EXPECT_NE(lines[1].Text.find("skipped 2 unreadable MonthDataString entries"), std::string::npos) << lines[1].Text;
    Log::SetEcho(true);
}

// Loading GameData consults the settings: when Version116 is false, the game's progress is
// cleared, the deal is kept and the flag is set, so later saves are spared the same reset.
TEST_F(PermanentDataTest, OlderDocumentReadsConstructorValuesAndResetsTheSavedGame) {
    // A game in progress, saved by a release that had no Version116, Sound or ScoreMode.
    GameData game;
    game.PokerCardOptionsLists.assign(13, {});
    for (int suit = 0; suit < 4; ++suit) {
        for (int number = 1; number <= 13; ++number) {
            game.CardRecordList.push_back({number, static_cast<CardSuit>(suit)});
            game.PokerCardOptionsLists[0].push_back({static_cast<CardSuit>(suit), Pile::Stock, true, number, {}});
        }
    }
    game.Continue = true;
    game.GameStatus = GameStatus::Playing;
    game.GameStep = 30;
    game.PlayTotalTime = 200;
    game.ScoreMode = Scoring::Standard;
    game.GameScore = 45;
    // This is a separate object, not the shared one, yet it saves under the key that
    // GameData::Instance() loads from below.
    game.SaveData();
    StoreDocument("PermanentData", Fixture("permanent-before-version116.xml"));

    LogCapture log;
    const PermanentData& settings = PermanentData::Instance();
    EXPECT_FALSE(settings.Sound);
    EXPECT_EQ(settings.ScoreMode, Scoring{}) << "the constructor's 0";
    // Has to be checked before the first GameData::Instance(), because that call loads the game
    // and changes the flag.
    EXPECT_FALSE(settings.Version116);
    EXPECT_EQ(settings.Launch, 9);
    EXPECT_EQ(settings.CardBackIndex, 4);
    EXPECT_EQ(settings.DailyDataDictionary, (std::map<int64_t, int32_t>{{FirstOfMarch2020, 1}}));

    const GameData& read = GameData::Instance();
    EXPECT_FALSE(read.Continue);
    EXPECT_EQ(read.GameStatus, GameStatus::Clear);
    EXPECT_EQ(read.GameStep, 0);
    EXPECT_EQ(read.PlayTotalTime, 0);
    EXPECT_EQ(read.GameScore, 0);
    EXPECT_EQ(read.CardRecordList, game.CardRecordList) << "the deal stays for a replay";
    EXPECT_TRUE(settings.Version116);
    EXPECT_TRUE(log.Lines().empty());

    // From then on the flag is stored and a saved game resumes.
    PermanentData::Instance().Save();
    // The local game still holds step 30, since the reset touched only the loaded record, so this
    // puts the progress back into the store.
    game.SaveData();
    Restart();
    EXPECT_TRUE(GameData::Instance().Continue);
    EXPECT_EQ(GameData::Instance().GameStep, 30);
}

} // namespace
} // namespace corvella
