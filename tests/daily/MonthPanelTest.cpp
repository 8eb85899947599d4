/*
 * Checks the month list of the daily challenge in two layers. The MonthRulesTest cases call the
 * plain rule functions for cup level, age, grid place and days needed with tables of numbers and
 * no engine. The MonthPanelTest cases open the list in a headless world: Open feeds a server date
 * through the fake network to the TimeHelper, waits for the synchronisation, puts the finished-day
 * counts into PermanentData and opens the panel, so it has to run before the helpers that read
 * MonthPanel::Instance. The looks, texts and positions found there are then compared with what the
 * rules give.
 */
#include "TimeFixture.h"
#include "daily/HttpDate.h"
#include "daily/MonthItem.h"
#include "daily/MonthPanel.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "shell/LanguageService.h"
#include "shell/ScreenRotateChange.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvella::testing {
namespace {

// The first two steps are fixed numbers, 10 and 20 finished days, while the third is the whole
// month: 28 days give level 3 in a month of 28 but level 2 in one of 29.
TEST(MonthRulesTest, CupLevelAndTileBackgroundFollowTheCountAndTheMonthLength) {
    struct Case {
        int Completed;
        int Days;
        int Level;
    };
    const Case cases[] = {{0, 31, 0},  {9, 31, 0},  {10, 31, 1}, {19, 30, 1}, {20, 31, 2}, {30, 31, 2},
                          {31, 31, 3}, {27, 28, 2}, {28, 28, 3}, {28, 29, 2}, {29, 29, 3}, {30, 30, 3}};
    for (const Case& c : cases) {
        const int level = CupLevel(c.Completed, c.Days);
        EXPECT_EQ(level, c.Level) << c.Completed << " of " << c.Days;
        // The expected name is built from the table's level and not from the computed one, so a
        // wrong level fails here as well.
        EXPECT_EQ(CupSprite(level), "DailyChallenge/cup" + std::to_string(c.Level));
        EXPECT_EQ(TileSprite(level), c.Level == 0 ? "DailyChallenge/bg_cup_grey" : "DailyChallenge/bg_cup_red")
            << c.Completed << " of " << c.Days;
    }
}

TEST(MonthRulesTest, OnlyTheCurrentAndThePreviousMonthAreRecentAndLaterMonthsAreToCome) {
    struct Case {
        int Month;
        int Current;
        MonthAge Age;
    };
    // The rule gets two month numbers and no year. With January as the current month, December
    // (12, 1) therefore counts as still to come, not as the month before.
    const Case cases[] = {{5, 5, MonthAge::Recent},   {4, 5, MonthAge::Recent},   {3, 5, MonthAge::Earlier},
                          {1, 5, MonthAge::Earlier},  {6, 5, MonthAge::ToCome},   {12, 5, MonthAge::ToCome},
                          {1, 1, MonthAge::Recent},   {12, 1, MonthAge::ToCome},  {2, 1, MonthAge::ToCome},
                          {12, 12, MonthAge::Recent}, {11, 12, MonthAge::Recent}, {10, 12, MonthAge::Earlier}};
    for (const Case& c : cases) {
        EXPECT_EQ(AgeOf(c.Month, c.Current), c.Age) << c.Month << " in " << c.Current;
    }
    EXPECT_EQ(LabelSprite(MonthAge::Recent), "DailyChallenge/bg_month_green");
    EXPECT_EQ(LabelSprite(MonthAge::Earlier), "DailyChallenge/bg_month_blue");
}

TEST(MonthRulesTest, MonthsThatHaveComeTakeThePlacesFromTheCurrentMonthBackToJanuary) {
    for (int current = 1; current <= 12; ++current) {
        // One flag for each place. As the places lie below current and no place comes twice, the
        // months 1 to current fill the places 0 to current - 1 without a gap.
        std::vector<bool> taken(static_cast<size_t>(current), false);
        for (int month = 1; month <= current; ++month) {
            const int place = GridPlace(month, current);
            // Both limits are fatal assertions because the place indexes the vector below; a
            // negative one cast to size_t would read far outside it.
            ASSERT_GE(place, 0);
            ASSERT_LT(place, current);
            EXPECT_FALSE(taken[static_cast<size_t>(place)]) << "place " << place << " twice in " << current;
            taken[static_cast<size_t>(place)] = true;
        }
        EXPECT_EQ(GridPlace(current, current), 0);
        EXPECT_EQ(GridPlace(1, current), current - 1);
    }
    // May: May, April, March on the first row, then February and January.
    struct Case {
        int Month;
        Vec2 Portrait;
        Vec2 Landscape;
    };
    // Rows go down, so their y is negative. February has place 3: with three columns in portrait
    // that is row 1, column 0, giving (0, -190); with four in landscape it is still row 0, column
    // 3, giving (570, 0). January, place 4, is the first to wrap in landscape.
    const Case may[] = {{5, {0, 0}, {0, 0}},
                        {4, {215, 0}, {190, 0}},
                        {3, {430, 0}, {380, 0}},
                        {2, {0, -190}, {570, 0}},
                        {1, {215, -190}, {0, -194}}};
    for (const Case& c : may) {
        const int place = GridPlace(c.Month, 5);
        EXPECT_EQ(PlaceOffset(place, MonthPanel::PortraitColumns, MonthPanel::PortraitStepRight,
                              MonthPanel::PortraitStepDown),
                  c.Portrait)
            << c.Month;
        EXPECT_EQ(PlaceOffset(place, MonthPanel::LandscapeColumns, MonthPanel::LandscapeStepRight,
                              MonthPanel::LandscapeStepDown),
                  c.Landscape)
            << c.Month;
    }
}

TEST(MonthRulesTest, DaysNeededCountToTheNextCup) {
    struct Case {
        int Completed;
        int Days;
        int Needed;
    };
    // The target is 10 at level 0, 20 at level 1 and the month's length at level 2. So 12 of 31
    // needs 20 - 12 = 8, and 25 of 31 needs 31 - 25 = 6.
    const Case cases[] = {{0, 31, 10}, {9, 31, 1}, {12, 31, 8}, {19, 30, 1}, {20, 31, 11}, {25, 31, 6}, {28, 29, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(DaysNeeded(c.Completed, CupLevel(c.Completed, c.Days), c.Days), c.Needed)
            << c.Completed << " of " << c.Days;
    }
    // At the top level there is no next cup to count towards, so the answer is zero.
    EXPECT_EQ(DaysNeeded(31, 3, 31), 0);
}

// The month list opened through the panel manager from its real template, dated by the
// trusted clock: the device clock is months away from the server's date on purpose.
class MonthPanelTest : public TimeTest {
protected:
    // Returns void because the fatal ASSERT macros need that. It may be called again within one
    // test, once the list opened before has been closed.
    void Open(const std::string& serverDate, const std::map<std::string, int32_t>& counts, int width = 720,
              int height = 1280) {
        // A build of ten days before the server's date believes it, whatever the device says.
        const std::optional<DateTime> server = ParseHttpDate(serverDate);
        ASSERT_TRUE(server.has_value());
        // The build date and the network's answer have to be in place before frames run, or the
        // first attempt would be judged by the fixture's August 2020 device date and the build
        // date derived from it.
        world.helper->BuildDate = server->Date().AddDays(-10);
        world.fake.AddRule({"", DateAnswer(serverDate), 0, true});
        world.helper->Start();
        // These frames advance the virtual time by zero, so however many are needed, the trusted
        // clock stays at the server's date.
        ASSERT_TRUE(world.FramesUntil([this] { return world.helper->SyncSuccess(); }));
        // The language files come from the same resource loader as the panel's template, and have
        // to be ready before the panel fills its texts.
        LanguageService::UsePlatform(&world.resources, nullptr);
        // Replaces the whole dictionary, so counts from an earlier Open do not linger. A key is
        // the year followed by the month without a leading zero, as in 20215 for May 2021.
        PermanentData::Instance().MonthDataDictionary = counts;
        world.engine->SetScreenSize(width, height);
        MonthPanel::Register();
        ASSERT_NE(PanelManager::Instance()->Open("MonthPanel"), nullptr);
        // Half a second lets the panel start and fill its tiles, and stays below the two seconds
        // after which the TimeHelper prunes old months from the same dictionary.
        world.Run(0.5);
        ASSERT_NE(MonthPanel::Instance, nullptr);
    }

    // A real tap at the centre of the node, as a player's finger.
    void TapAtNode(Node& node) {
        // The pointer queue takes screen pixels while the node's position is in layout units, so
        // it is converted with the canvas scale of the moment.
        const Vec2 pixels = world.engine->GetCanvas().LayoutToPixels(node.CanvasPosition());
        world.engine->Input().QueuePointer(PointerPhase::Down, pixels);
        // Press and release fall into separate frames, so the button sees a press first and then
        // its release.
        world.Frame();
        world.engine->Input().QueuePointer(PointerPhase::Up, pixels);
        world.Frame();
    }
    void TapAt(MonthItem& tile) { TapAtNode(*tile.GetNode()); }

    // Months count from 1 and the list from 0. This is the portrait list; at() throws for a month
    // outside it.
    static MonthItem& Tile(int month) {
        return *MonthPanel::Instance->MonthItemList.at(static_cast<size_t>(month - 1));
    }
    // Looks the expected text up in the language file the panel uses, so rewording a text there
    // does not break the comparisons. An argument may itself be a looked-up text, as the cup names
    // are.
    static std::string Ui(const std::string& key, const std::vector<std::string>& args = {}) {
        return LanguageService::Instance().GetFromFile("UI", key, "?", args);
    }
    // Reads the portrait part, which is the one on show at the default 720 by 1280.
    static std::string Description() {
        Node* desc = MonthPanel::Instance->Panel->Find("DescText");
        return desc->GetComponent<Text>()->Value;
    }
    static std::string CupShown() {
        return MonthPanel::Instance->Panel->Find("CupImage")->GetComponent<Image>()->Sprite;
    }
    static bool Shown(MonthItem& tile, const char* child) { return tile.GetNode()->Find(child)->IsActiveInHierarchy(); }

    // Every look of one tile, in both lists.
    struct Look {
        int Month;
        int Level;
        const char* Label; // null for a month still to come
        // Not compared when Label is null, since the status line is hidden then.
        const char* Status;
    };
    // Goes through the portrait and the landscape list alike, as the hidden part has to be up to
    // date when the screen turns.
    void ExpectLooks(const std::vector<Look>& looks) {
        for (const std::vector<MonthItem*>* list :
             {&MonthPanel::Instance->MonthItemList, &MonthPanel::Instance->LandscapeMonthItemList}) {
            // Fatal, because the tiles are picked by index from here on.
            ASSERT_EQ(list->size(), 12u);
            for (const Look& look : looks) {
                MonthItem& tile = *list->at(static_cast<size_t>(look.Month - 1));
                EXPECT_EQ(tile.MonthNumber, look.Month);
                EXPECT_EQ(tile.crownStep, look.Level) << look.Month;
                EXPECT_EQ(tile.CupIcon->Sprite, CupSprite(look.Level)) << look.Month;
                EXPECT_EQ(tile.GetNode()->GetComponent<Image>()->Sprite, TileSprite(look.Level)) << look.Month;
                const bool toCome = look.Label == nullptr;
                EXPECT_EQ(tile.ImageBg->Interactable, !toCome) << look.Month;
                // Asks for the node's own flag. One of the two parts is inactive, so its children
                // would count as inactive in the hierarchy whatever their own state.
                EXPECT_EQ(tile.MonthBg->GetNode()->IsActiveSelf(), !toCome) << look.Month;
                EXPECT_EQ(tile.CupIcon->GetNode()->IsActiveSelf(), !toCome) << look.Month;
                EXPECT_EQ(tile.DoingDesc->GetNode()->IsActiveSelf(), !toCome) << look.Month;
                // A month still to come has no label to compare, and joining the null Label to a
                // string below would be undefined behaviour.
                if (toCome) continue;
                EXPECT_EQ(tile.MonthBg->Sprite, std::string("DailyChallenge/") + look.Label) << look.Month;
                EXPECT_EQ(tile.DoingDesc->Value, look.Status) << look.Month;
            }
        }
    }

    // Made anew for each test. The device stands in August 2020, so a tile or title showing that
    // month or year has read the wrong clock. The null network selects the world's FakeHttp.
    TimeWorld world{nullptr, DateTime::FromParts(2020, 8, 20, 12, 0, 0, DateTimeKind::Utc)};
};

TEST_F(MonthPanelTest, InMayTheMonthsSoFarShowTheirCupsAndTheRestOfTheYearIsHidden) {
    // The full August of 2020 must not reach the August tile, whose key is 20218 and whose level
    // stays 0. February and January have no entry and count as zero finished days.
    Open("Sat, 15 May 2021 09:00:00 GMT", {{"20215", 12}, {"20214", 30}, {"20213", 25}, {"20208", 31}});
    std::vector<Look> looks = {{5, 1, "bg_month_green", ""},
                               {4, 3, "bg_month_green", ""},
                               {3, 2, "bg_month_blue", ""},
                               {2, 0, "bg_month_blue", ""},
                               {1, 0, "bg_month_blue", ""}};
    for (int month = 6; month <= 12; ++month) looks.push_back({month, 0, nullptr, ""});
    ExpectLooks(looks);
    EXPECT_EQ(Tile(5).monthKey, "20215");
    EXPECT_EQ(Tile(8).monthKey, "20218") << "the year of the trusted clock, not the device's 2020";
    EXPECT_EQ(Tile(2).montnTotalDay, 28);

    // The current month describes itself: 12 of 31, 8 more days for the second cup.
    EXPECT_EQ(MonthPanel::Instance->Panel->Find("MonthTitle")->GetComponent<Text>()->Value, "May");
    EXPECT_EQ(Description(), Ui("MonthPanel.CupNotFinish0",
                                {"12", "31", Ui("MonthPanel.CupNotFinish1", {"8", Ui("MonthPanel.Cup2")})}));
    EXPECT_EQ(CupShown(), "DailyChallenge/cup1");
    EXPECT_EQ(MonthPanel::Instance->Panel->Find("Title")->GetComponent<Text>()->Value, Ui("MonthPanel.Title"));

    // May at the first tile's place, the earlier months in reading order, January last.
    const Vec3 first = Tile(6).GetNode()->Position - Vec3{215 * 2, -190, 0}; // June kept its place 5
    EXPECT_EQ(Tile(5).GetNode()->Position, first);
    // March is two months back, place 2, still in the first row. January at place 4 is the second
    // tile of the second row.
    EXPECT_EQ(Tile(3).GetNode()->Position, (first + Vec3{430, 0, 0}));
    EXPECT_EQ(Tile(1).GetNode()->Position, (first + Vec3{215, -190, 0}));

    // March, at 25 of 31, is six days short of the gold cup.
    TapAt(Tile(3));
    const std::string described = Description();
    EXPECT_EQ(described, Ui("MonthPanel.CupNotFinish0",
                            {"25", "31", Ui("MonthPanel.CupNotFinish1", {"6", Ui("MonthPanel.Cup3")})}));
    // Spelled out in English besides the lookup above: if the text were missing, both sides of
    // that comparison could fail in the same way and still agree.
    EXPECT_NE(described.find("25 of 31"), std::string::npos) << described;
    EXPECT_NE(described.find("6 more to go for the Gold Cup"), std::string::npos) << described;
    EXPECT_EQ(CupShown(), "DailyChallenge/cup2");
    // The landscape part is hidden here, yet choosing a month writes its description too.
    EXPECT_EQ(MonthPanel::Instance->LandscapePanelTransform->Find("DescText")->GetComponent<Text>()->Value, described);
    EXPECT_NE(MonthPanel::Instance, nullptr) << "choosing a month keeps the list open";

    // A month still to come cannot be chosen.
    TapAt(Tile(8));
    // The text is still the one for March, since the August tile's button is not interactable.
    EXPECT_EQ(Description(), described);

    // April has every day: finished.
    TapAt(Tile(4));
    // 30 of 30 is level 3, so the text is the finished one, without counts or a next cup.
    EXPECT_EQ(Description(), Ui("MonthPanel.CupFinish"));
    EXPECT_EQ(CupShown(), "DailyChallenge/cup3");
}

TEST_F(MonthPanelTest, ALeapFebruaryNeedsItsTwentyNinthDayAndAMonthBelowTenInvitesToPlay) {
    Open("Sat, 02 Mar 2024 09:00:00 GMT", {{"20243", 9}, {"20242", 28}, {"20241", 31}});
    // 28 finished days would fill February in a common year; here they are one short of 29, so the
    // level stays at 2. March with 9 is one below the first cup.
    std::vector<Look> looks = {{3, 0, "bg_month_green", "In progress"},
                               {2, 2, "bg_month_green", ""},
                               {1, 3, "bg_month_blue", ""}};
    for (int month = 4; month <= 12; ++month) looks.push_back({month, 0, nullptr, ""});
    ExpectLooks(looks);
    EXPECT_EQ(Tile(3).DoingDesc->Value, Ui("MonthPanel.DoingStatus0"));
    EXPECT_EQ(Tile(2).montnTotalDay, 29);
    EXPECT_EQ(Description(), Ui("MonthPanel.CupNotFinish0",
                                {"9", "31", Ui("MonthPanel.CupNotFinish1", {"1", Ui("MonthPanel.Cup1")})}));
    TapAt(Tile(2));
    // From level 2 the target is the month's length: 29 - 28 = 1 day to the third cup.
    EXPECT_EQ(Description(), Ui("MonthPanel.CupNotFinish0",
                                {"28", "29", Ui("MonthPanel.CupNotFinish1", {"1", Ui("MonthPanel.Cup3")})}));
}

TEST_F(MonthPanelTest, InJanuaryOnlyJanuaryIsShownAndLastDecemberIsOutOfReach) {
    // December of the year before is complete, but the tile for month 12 looks up 202212, so that
    // count must not light it.
    Open("Mon, 10 Jan 2022 09:00:00 GMT", {{"20221", 3}, {"202112", 31}});
    std::vector<Look> looks = {{1, 0, "bg_month_green", "In progress"}};
    for (int month = 2; month <= 12; ++month) looks.push_back({month, 0, nullptr, ""});
    ExpectLooks(looks);
    for (MonthItem* tile : MonthPanel::Instance->MonthItemList) {
        EXPECT_EQ(tile->monthKey, "2022" + std::to_string(tile->MonthNumber));
    }
    EXPECT_EQ(PermanentData::Instance().MonthDataDictionary.at("202112"), 31) << "still stored";
    // January takes place 0, and February, still to come, keeps place 1, one step of 215 to the
    // right.
    EXPECT_EQ(Tile(1).GetNode()->Position, (Tile(2).GetNode()->Position - Vec3{215, 0, 0}));
}

TEST_F(MonthPanelTest, TheOrientationShowsItsPartAndTheBackKeyOrTheCloseButtonClosesTheList) {
    struct Case {
        int Width;
        int Height;
        bool Back; // else the close button
    };
    // Three lists are opened and closed in one world, so whatever a closed list left behind would
    // disturb the next round.
    for (const Case c : {Case{720, 1280, true}, Case{1280, 720, false}, Case{2340, 1080, true}}) {
        // Raised before opening, because the orientation left by the previous round may differ
        // from the one this size needs.
        ScreenRotateChange::Raise(c.Width > c.Height ? TableOrientation::LandscapeLeft : TableOrientation::Portrait);
        Open("Sat, 15 May 2021 09:00:00 GMT", {}, c.Width, c.Height);
        const bool landscape = c.Width > c.Height;
        // Valid until the list closes; the checks after that go through static calls instead.
        MonthPanel& panel = *MonthPanel::Instance;
        EXPECT_EQ(panel.Panel->IsActiveSelf(), !landscape) << c.Width;
        EXPECT_EQ(panel.LandscapePanelTransform->IsActiveSelf(), landscape) << c.Width;
        EXPECT_EQ(world.engine->GetCanvas().ReferenceResolution(),
                  landscape ? Canvas::LandscapeReference : Canvas::PortraitReference);
        EXPECT_FALSE(panel.firstshow);
        const std::vector<std::string> keys = BackKeyManager::Instance()->Keys();
        ASSERT_FALSE(keys.empty());
        // The last key belongs to the topmost panel, the one that should answer the back key
        // first.
        EXPECT_EQ(keys.back(), "MonthPanel");

        // Turning the screen while open swaps the parts.
        ScreenRotateChange::Raise(landscape ? TableOrientation::Portrait : TableOrientation::LandscapeLeft);
        EXPECT_EQ(panel.Panel->IsActiveSelf(), landscape);
        EXPECT_EQ(panel.LandscapePanelTransform->IsActiveSelf(), !landscape);
        // Turned back so that the close button looked up below lies in the part on show and can be
        // tapped.
        ScreenRotateChange::Raise(landscape ? TableOrientation::LandscapeLeft : TableOrientation::Portrait);

        // Counted while the list is open. One subscriber fewer afterwards means the list has
        // removed its own callback, which would otherwise be called on a destroyed panel at the
        // next turn.
        const size_t subscribers = ScreenRotateChange::SubscriberCount();
        if (c.Back) {
            world.engine->Input().QueueBack();
        } else {
            Node* close = (landscape ? panel.LandscapePanelTransform : panel.Panel)->Find("BtnClose");
            TapAtNode(*close);
        }
        world.Run(0.1);
        EXPECT_EQ(MonthPanel::Instance, nullptr) << c.Width;
        EXPECT_EQ(PanelManager::FindOpen("MonthPanel"), nullptr);
        EXPECT_EQ(ScreenRotateChange::SubscriberCount(), subscribers - 1);
        const std::vector<std::string> after = BackKeyManager::Instance()->Keys();
        EXPECT_TRUE(after.empty() || after.back() != "MonthPanel");
    }
}

} // namespace
} // namespace corvella::testing
