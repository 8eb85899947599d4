/*
 * Drives the settings dialog and the three appearance pickers it opens, clicking buttons by their
 * index and reading the outcome from the stored settings, the dialog's sprites, the running game
 * and the table. Most tests lay a small game, open the dialog through one helper, click, and
 * compare. The settings live in a shared PermanentData instance, so a test that needs a particular
 * starting value writes it before the dialog opens. Some changes reach the running game or the
 * screen at once, while the scoring mode waits for the next new game, and the tests hold that
 * difference. A pick in a picker goes to the stored setting and the table, and the first one also
 * goes back to the settings dialog through a callback.
 */
#include "DialogFixture.h"

#include "base/Version.h"
#include "core/GameHelper.h"
#include "dialogs/AppearancePanel.h"
#include "dialogs/CardFacePanel.h"
#include "dialogs/PrivacyPolicyPanel.h"
#include "dialogs/SettingPanel.h"
#include "engine/Ads.h"
#include "engine/System.h"
#include "engine/Text.h"
#include "table/TableConfig.h"
#include "testing/FakeAds.h"

#include <functional>
#include <map>

namespace corvella::testing {
namespace {

// Adds recording services and sprite readers to the dialog fixture. The readers answer with
// placeholder text for a missing node or image, so a broken layout shows as a failed comparison
// and not as a crash.
class SettingPanelTest : public DialogTest {
protected:
    SettingPanelTest() {
        // The engine keeps the services it was made with: made again with an ads SDK and a
        // device that remember what they were asked.
        services.Advertising = &ads;
        services.Device = &device;
        StartEngine();
    }

    static Position MidGame() {
        Position p;
        // The right-hand end is the top of the stock: a draw of three takes 9C, 8C and 7C and
        // leaves 2C to 6C, and a further single draw leaves four cards.
        p.Stock = "2C 3C 4C 5C 6C 7C 8C 9C";
        p.Columns = {"#KC 5D", "7H", "QS", "", "", "", ""};
        return p;
    }

    SettingPanel& Settings() {
        OpenDialog("SettingPanel");
        auto* panel = dynamic_cast<SettingPanel*>(Dialog("SettingPanel"));
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a reference.
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    static std::string Sprite(const Node* node) {
        const Image* image = node ? node->GetComponent<Image>() : nullptr;
        return image ? image->Sprite : "<none>";
    }
    // The three parts of a selector as "L" / "M" / "R" for the blue (chosen) ones, "-" for white.
    static std::string Marks(const Node* left, const Node* middle, const Node* right) {
        std::string marks;
        // Any other sprite, the placeholder for a missing one included, gives a question mark. No
        // expected string contains one, so a wrong picture cannot pass for an unchosen part.
        marks += Sprite(left) == "Setting/btn_left_blue" ? 'L' : Sprite(left) == "Setting/btn_left_white" ? '-' : '?';
        marks += Sprite(middle) == "Setting/btn_middle_blue"    ? 'M'
                 : Sprite(middle) == "Setting/btn_middle_white" ? '-'
                                                                : '?';
        marks += Sprite(right) == "Setting/btn_right_blue"    ? 'R'
                 : Sprite(right) == "Setting/btn_right_white" ? '-'
                                                              : '?';
        return marks;
    }
    std::vector<CardElement*> AllCards() const {
        std::vector<CardElement*> cards;
        // Both ends are included, which makes thirteen piles, the number Klondike needs for seven
        // columns, four foundations, the stock and the waste.
        for (int pile = -2; pile <= 10; ++pile) {
            for (CardElement* card : *table->PileList(pile)) cards.push_back(card);
        }
        return cards;
    }

    FakeAds ads;
    System device;
};

TEST_F(SettingPanelTest, OpeningShowsTheStoredSettings) {
    struct Case {
        bool Sound, Draw3;
        Scoring ScoreMode;
        OrientationSetting Orientation;
        const char* ScoreMarks;
        const char* OrientationMarks;
    };
    // A scoring outside 1 and 2 reads as Vegas; an orientation outside 0 and 1 as landscape.
    const Case cases[] = {
        {true, false, Scoring::None, OrientationSetting::Portrait, "L--", "L--"},
        {false, true, Scoring::Standard, OrientationSetting::Landscape, "-M-", "-M-"},
        {true, true, Scoring::Vegas, OrientationSetting::Automatic, "--R", "--R"},
        {false, false, Scoring{0}, OrientationSetting{7}, "--R", "-M-"},
    };
    OpenAt(MidGame());
    // Each round writes the settings before opening and closes the dialog at the end, so every
    // case is read by a fresh opening. The last case stores values outside the enums' named ones
    // to hold the fallbacks.
    for (const Case& c : cases) {
        PermanentData& settings = PermanentData::Instance();
        settings.Sound = c.Sound;
        settings.Draw3Card = c.Draw3;
        settings.ScoreMode = c.ScoreMode;
        settings.Orientation = c.Orientation;
        SettingPanel& panel = Settings();
        EXPECT_EQ(Sprite(panel.BtnSound), c.Sound ? "Setting/btn_on" : "Setting/btn_off");
        EXPECT_EQ(Sprite(panel.BtnDraw3), c.Draw3 ? "Setting/btn_on" : "Setting/btn_off");
        // The marks are compared as one string, so two chosen parts, or none, fail as surely as
        // the wrong one. The stored number is printed because an out-of-range value has no name.
        EXPECT_EQ(Marks(panel.BtnScore0, panel.BtnScore1, panel.BtnScore2), c.ScoreMarks) << StoredNumber(c.ScoreMode);
        EXPECT_EQ(Marks(panel.BtnProtrait, panel.BtnLandScape, panel.BtnAuto), c.OrientationMarks)
            << StoredNumber(c.Orientation);
        EXPECT_EQ(BackKeys().back(), "SettingPanel");
        Click("SettingPanel", 0);
        EXPECT_EQ(Dialog("SettingPanel"), nullptr);
        // Closing must also take the dialog's entry off the back-key list, or the next back key
        // would go to a dialog that is gone.
        EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});
    }
}

TEST_F(SettingPanelTest, SoundAndScoringChangeTheRecordAtOnce) {
    OpenAt(MidGame());
    PermanentData& settings = PermanentData::Instance();
    SettingPanel& panel = Settings();
    // Cleared so that only the sounds of the clicks below are counted.
    audio.Played.clear();

    Click("SettingPanel", 1);
    EXPECT_FALSE(settings.Sound);
    // The ads take the opposite of the setting: sound off is sent as muted true, sound on as muted
    // false.
    EXPECT_EQ(ads.MutedCalls, std::vector<bool>{true});
    EXPECT_EQ(Sprite(panel.BtnSound), "Setting/btn_off");
    EXPECT_TRUE(Played("button")) << "the click sounds before sound goes off";
    audio.Played.clear();
    // Picks Standard while sound is off, to show that another button's click is silent too.
    Click("SettingPanel", 4);
    EXPECT_TRUE(audio.Played.empty());
    Click("SettingPanel", 1);
    EXPECT_TRUE(settings.Sound);
    EXPECT_EQ(ads.MutedCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(Sprite(panel.BtnSound), "Setting/btn_on");

    // Standard was picked above, so the order None, Vegas, Standard makes each click a real change
    // of mode.
    const struct {
        int Index;
        Scoring Mode;
        const char* Marks;
    } scorings[] = {{3, Scoring::None, "L--"}, {5, Scoring::Vegas, "--R"}, {4, Scoring::Standard, "-M-"}};
    for (auto [index, mode, marks] : scorings) {
        Click("SettingPanel", index);
        EXPECT_EQ(settings.ScoreMode, mode);
        EXPECT_EQ(Marks(panel.BtnScore0, panel.BtnScore1, panel.BtnScore2), marks);
    }
}

TEST_F(SettingPanelTest, ReduceMotionShowsItsStoredStateAndSwitchesAtOnce) {
    PermanentData& settings = PermanentData::Instance();
    // Stored before the opening, so the first check proves that the button reads the record and
    // does not simply start as off.
    settings.ReduceMotion = true;
    OpenAt(MidGame());
    SettingPanel& panel = Settings();
    EXPECT_EQ(Sprite(panel.BtnReduceMotion), "Setting/btn_on");
    Click("SettingPanel", 14);
    EXPECT_FALSE(settings.ReduceMotion);
    EXPECT_EQ(Sprite(panel.BtnReduceMotion), "Setting/btn_off");
    Click("SettingPanel", 14);
    EXPECT_TRUE(settings.ReduceMotion);
    EXPECT_EQ(Sprite(panel.BtnReduceMotion), "Setting/btn_on");
}

TEST_F(SettingPanelTest, TheLeftHandSwitchMovesTheStockUnderTheOpenDialogAtOnce) {
    PermanentData& settings = PermanentData::Instance();
    OpenAt(MidGame());
    SettingPanel& panel = Settings();
    EXPECT_EQ(Sprite(panel.BtnLeftHand), "Setting/btn_off");
    // Only the sign of x is compared: the stock sits right of the centre normally and left of it
    // for the left hand. The exact distances may change without breaking the test.
    EXPECT_GT(table->BtnResetBackCards->Position.x, 0);
    Click("SettingPanel", 17);
    EXPECT_TRUE(settings.LeftHandOn);
    EXPECT_EQ(Sprite(panel.BtnLeftHand), "Setting/btn_on");
    EXPECT_LT(table->BtnResetBackCards->Position.x, 0);
    Click("SettingPanel", 17);
    EXPECT_FALSE(settings.LeftHandOn);
    EXPECT_GT(table->BtnResetBackCards->Position.x, 0);
}

// The watch is on and the smart hint off until the player switches them; each switch shows
// its stored state and flips it at once.
TEST_F(SettingPanelTest, TheWatchAndSmartHintSwitchesShowTheirStoredStateAndSwitchAtOnce) {
    // Pointers to members let one loop check both switches: one names the stored flag, the other
    // the button that shows it.
    struct Row {
        int Index;
        bool PermanentData::*Member;
        Node* SettingPanel::*Button;
        bool Default;
    };
    const Row rows[] = {{15, &PermanentData::WatchWinnable, &SettingPanel::BtnWatchWinnable, true},
                        {16, &PermanentData::SmartHint, &SettingPanel::BtnSmartHint, false}};
    PermanentData& settings = PermanentData::Instance();
    OpenAt(MidGame());
    SettingPanel& panel = Settings();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Index);
        const auto sprite = [&](bool on) { return on ? "Setting/btn_on" : "Setting/btn_off"; };
        EXPECT_EQ(settings.*row.Member, row.Default);
        EXPECT_EQ(Sprite(panel.*row.Button), sprite(row.Default));
        // Two clicks per row: the first leaves the default, the second returns to it, so the
        // stored flag ends as it began.
        Click("SettingPanel", row.Index);
        EXPECT_EQ(settings.*row.Member, !row.Default);
        EXPECT_EQ(Sprite(panel.*row.Button), sprite(!row.Default));
        Click("SettingPanel", row.Index);
        EXPECT_EQ(settings.*row.Member, row.Default);
    }
}

// Two counts are kept apart: Draw3Card rules the next draw and follows the switch, while
// StartGameDrawStatus stays at what the game began with.
TEST_F(SettingPanelTest, DrawThreeMidGameChangesTheNextDrawButNotTheGamesStartingCount) {
    OpenAt(MidGame());
    // Set by hand, so there is a known value to find unchanged after the switch.
    Game().StartGameDrawStatus = DrawCount::One;
    Settings();
    Click("SettingPanel", 2);
    // The record holds a plain flag and the running game a DrawCount; the click has to change
    // both.
    EXPECT_TRUE(PermanentData::Instance().Draw3Card);
    EXPECT_EQ(Game().Draw3Card, DrawCount::Three);
    Click("SettingPanel", 0);
    Run(0.2);

    TapStock();
    Run(0.5);
    // Three cards leave the stock in one tap, its top card 9C first.
    EXPECT_EQ(Waste(), "9C 8C 7C");
    EXPECT_EQ(Stock(), "2C 3C 4C 5C 6C");
    EXPECT_EQ(Game().StartGameDrawStatus, DrawCount::One);

    Settings();
    Click("SettingPanel", 2);
    EXPECT_FALSE(PermanentData::Instance().Draw3Card);
    EXPECT_EQ(Game().Draw3Card, DrawCount::One);
    Click("SettingPanel", 0);
    Run(0.2);
    TapStock();
    Run(0.5);
    // One card this time: the five that were left become four.
    EXPECT_EQ(Stock(), "2C 3C 4C 5C");
}

// Unlike the draw count, a new scoring mode changes only the record; the game in progress keeps
// its own mode until the next deal copies the setting.
TEST_F(SettingPanelTest, VegasMidGameWaitsForTheNextNewGame) {
    OpenAt(MidGame());
    Settings();
    Click("SettingPanel", 5);
    EXPECT_EQ(PermanentData::Instance().ScoreMode, Scoring::Vegas);
    EXPECT_EQ(Game().ScoreMode, Scoring::Standard);
    Click("SettingPanel", 0);
    TapStock();
    Run(0.5);
    EXPECT_EQ(Game().ScoreMode, Scoring::Standard);
    EXPECT_EQ(Game().GameScore, 0) << "a draw scores nothing under Standard";

    OpenDialog("NewGamePanel");
    Click("NewGamePanel", 1);
    Run(1.5);
    EXPECT_EQ(Game().ScoreMode, Scoring::Vegas);
    // A Vegas game opens in debt by one for each of the 52 cards, so this score also shows that
    // the new mode was in force from the deal on.
    EXPECT_EQ(Game().GameScore, -52);
}

TEST_F(SettingPanelTest, OrientationIsAppliedWhenShownAndWhenPicked) {
    OpenAt(MidGame());
    // The turn below proves something only if the table starts in portrait.
    ASSERT_FALSE(table->IsLandscape());
    // The setting says landscape while the device is held in portrait: opening turns the table.
    PermanentData::Instance().Orientation = OrientationSetting::Landscape;
    SettingPanel& panel = Settings();
    // The dialog applies the stored orientation on opening, without a click. The screen is first
    // held in one fixed landscape and only later released to turn between the two.
    EXPECT_EQ(ScreenRotation::Orientation, TableOrientation::LandscapeLeft);
    EXPECT_TRUE(table->IsLandscape());
    EXPECT_EQ(screen.RequestedOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(screen.AutoRotationAllowed(ScreenOrientation::Portrait));
    // Just past the half second after which the fixed orientation is released.
    Run(0.6);
    EXPECT_EQ(screen.RequestedOrientation(), ScreenOrientation::AutoRotation) << "the unlock half a second later";
    EXPECT_FALSE(screen.AutoRotationAllowed(ScreenOrientation::Portrait)) << "but only to the landscapes";
    EXPECT_TRUE(screen.AutoRotationAllowed(ScreenOrientation::LandscapeRight));

    Click("SettingPanel", 9);
    Run(0.1);
    EXPECT_EQ(PermanentData::Instance().Orientation, OrientationSetting::Portrait);
    EXPECT_EQ(ScreenRotation::Orientation, TableOrientation::Portrait);
    EXPECT_FALSE(table->IsLandscape());
    EXPECT_EQ(Marks(panel.BtnProtrait, panel.BtnLandScape, panel.BtnAuto), "L--");
    // Portrait must also withdraw the landscapes allowed a moment ago, or the device could still
    // turn the table back.
    EXPECT_FALSE(screen.AutoRotationAllowed(ScreenOrientation::LandscapeLeft));

    Click("SettingPanel", 11);
    EXPECT_EQ(PermanentData::Instance().Orientation, OrientationSetting::Automatic);
    EXPECT_EQ(Marks(panel.BtnProtrait, panel.BtnLandScape, panel.BtnAuto), "--R");
    EXPECT_EQ(screen.RequestedOrientation(), ScreenOrientation::AutoRotation);
    // Automatic has to give back all four directions, including those that the two earlier choices
    // had barred.
    for (ScreenOrientation o : {ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown,
                                ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight})
        EXPECT_TRUE(screen.AutoRotationAllowed(o));

    Click("SettingPanel", 10);
    EXPECT_EQ(PermanentData::Instance().Orientation, OrientationSetting::Landscape);
    EXPECT_TRUE(table->IsLandscape());
    // Closing before the half second drops the unlock: the screen stays held in landscape.
    Click("SettingPanel", 0);
    // Twice the unlock's delay, so an unlock still pending after the close would have shown itself
    // by now.
    Run(1);
    EXPECT_EQ(screen.RequestedOrientation(), ScreenOrientation::LandscapeLeft);
}

TEST_F(SettingPanelTest, FeedbackOpensAMailAndPrivacyOpensTheNote) {
    OpenAt(MidGame());
    Settings();
    Click("SettingPanel", 12);
    ASSERT_EQ(device.OpenedUrls().size(), 1u);
    // A search from position 0 backwards finds the text only at the very start, so this asks
    // whether the address begins with mailto:.
    EXPECT_EQ(device.OpenedUrls()[0].rfind("mailto:", 0), 0u) << device.OpenedUrls()[0];

    Click("SettingPanel", 13);
    EXPECT_NE(PrivacyPolicyPanel::Instance(), nullptr);
    // The list runs from the bottom dialog to the top one. The note is added above the settings,
    // which stay open beneath it.
    EXPECT_EQ(BackKeys(), (std::vector<std::string>{"NewGamePage", "SettingPanel", "PrivacyPolicyPanel"}));
    EXPECT_NE(Dialog("SettingPanel"), nullptr);
}

// The one version the build was given, where a player reporting a fault reads it and where the
// mail the player sends carries it.
TEST_F(SettingPanelTest, TheVersionShowsUnderTheButtonsAndInTheFeedbackMail) {
    OpenAt(MidGame());
    Node* line = Settings().GetNode()->FindDescendant("Version");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->GetComponent<Text>(), nullptr);
    EXPECT_EQ(line->GetComponent<Text>()->Value, std::string("Corvella ") + GameVersion);

    Click("SettingPanel", 12);
    ASSERT_EQ(device.OpenedUrls().size(), 1u);
    // Encoded the same way as the mail's address, since the blanks would not appear there as plain
    // blanks. Only the beginning of the subject is fixed; whatever follows the dash is left open.
    const std::string subject = GameHelper::PercentEncode(std::string(" Corvella ") + GameVersion + " - ");
    EXPECT_NE(device.OpenedUrls()[0].find("?subject=" + subject), std::string::npos) << device.OpenedUrls()[0];
}

// What a picker's choice i must look like on the table, and how many the table's pictures allow.
struct Picker {
    const char* Template;
    // The button of the settings dialog that opens this picker.
    int SettingsIndex;
    SettingEnum Kind;
    // Returns a reference, so that one entry serves both to write the starting choice and to read
    // the picked one, and the instance is looked up at each use.
    std::function<int32_t&()> Setting;
};

TEST_F(SettingPanelTest, EveryPickShowsOnTheTableAndTheSettingsPanelHearsOfTheFirstOnly) {
    // The lambdas name their return type because a deduced one would drop the reference and hand
    // out a copy.
    const Picker pickers[] = {
        {"BackgroundPanel", 6, SettingEnum::Background,
         []() -> int32_t& { return PermanentData::Instance().BackGroundIndex; }},
        {"CardFacePanel", 7, SettingEnum::CardFace,
         []() -> int32_t& { return PermanentData::Instance().CardFaceIndex; }},
        {"CardBackPanel", 8, SettingEnum::CardBack,
         []() -> int32_t& { return PermanentData::Instance().CardBackIndex; }},
    };
    // The choices the table's pictures offer: four felt tints and every photo background
    // after them, the face styles, and every card back picture.
    size_t backgrounds = Config::BackgroundColorList.size();
    while (resources.HasSprite("GamePlay/bg_" + std::to_string(backgrounds))) ++backgrounds;
    size_t backs = 0;
    while (resources.HasSprite("GamePlay/bg_cardback_" + std::to_string(backs))) ++backs;
    // In the same order as the pickers above, since one index serves both arrays.
    const size_t counts[] = {backgrounds, Config::CardFaceList.size(), backs};

    OpenAt(MidGame());
    for (size_t p = 0; p < 3; ++p) {
        const Picker& picker = pickers[p];
        SCOPED_TRACE(picker.Template);
        // Written before the picker opens and not left at 0, so a marker that merely starts on the
        // first item would be noticed.
        picker.Setting() = 1;
        Settings();
        Click("SettingPanel", picker.SettingsIndex);
        Run(0.5);
        auto* panel = dynamic_cast<AppearancePanel*>(Dialog(picker.Template));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(BackKeys(), (std::vector<std::string>{"NewGamePage", "SettingPanel", picker.Template}));
        ASSERT_EQ(panel->ItemList.size(), counts[p]);
        EXPECT_EQ(panel->SelectImage->Parent(), panel->ItemList[1]) << "the marker starts on the stored choice";
        // The tints before any pick, to be compared after each one.
        std::map<const Node*, Color> tints;
        for (const Node* item : panel->ItemList) tints[item] = item->GetComponent<Image>()->Tint;

        std::vector<SettingEnum> told;
        ASSERT_TRUE(panel->RefreshAction) << "the settings panel asked to hear of a pick";
        // Wraps the callback before the first pick, the only one it is called for. The capture
        // inner is initialised before the assignment takes place, so it holds the original action
        // and the settings dialog still hears of the pick. The list is held by reference, which
        // holds because this picker is closed before the list goes out of scope.
        panel->RefreshAction = [&told, inner = panel->RefreshAction](SettingEnum type) {
            told.push_back(type);
            inner(type);
        };
        // Every choice, last to first, so each pick is a change.
        for (size_t i = counts[p]; i-- > 0;) {
            SCOPED_TRACE(i);
            Click(picker.Template, static_cast<int>(i));
            const Node* item = panel->ItemList[i];
            EXPECT_EQ(picker.Setting(), static_cast<int32_t>(i));
            EXPECT_EQ(panel->SelectImage->Parent(), item);
            // The marker's position is relative to its parent, so zero puts it on the chosen item
            // and shows that no offset from the previous item was kept.
            EXPECT_EQ(panel->SelectImage->Position, (Vec3{0, 0, 0}));
            if (picker.Kind == SettingEnum::Background) {
                const Image& thumbnail = *item->GetComponent<Image>();
                EXPECT_EQ(table->BackGroundImage->Sprite, thumbnail.Sprite);
                // Half a step of an 8-bit colour channel, so a tint that was rounded to 0 to 255
                // on the way still matches.
                EXPECT_NEAR(table->BackGroundImage->Tint.r, thumbnail.Tint.r, 0.5 / 255);
                EXPECT_NEAR(table->BackGroundImage->Tint.g, thumbnail.Tint.g, 0.5 / 255);
                EXPECT_NEAR(table->BackGroundImage->Tint.b, thumbnail.Tint.b, 0.5 / 255);
            } else if (picker.Kind == SettingEnum::CardBack) {
                const std::string& thumbnail = item->GetComponent<Image>()->Sprite;
                // All piles are walked, so cards lying face up must take the new back as well and
                // show it when they are turned later.
                for (const CardElement* card : AllCards()) EXPECT_EQ(card->CardBackImage->Sprite, thumbnail);
            } else {
                // The tile shows cards of its style; the table's faces now use that style.
                const std::string style = std::string("GamePlay/") + Config::CardFaceList[i] + "_";
                // The prefix ends in an underscore, so a style whose name only begins with this
                // one does not match.
                EXPECT_EQ(Sprite(item->Find("Card0")).rfind(style, 0), 0u) << Sprite(item->Find("Card0"));
                for (const CardElement* card : AllCards())
                    EXPECT_EQ(card->CardFaceImage->Sprite.rfind(style, 0), 0u) << card->CardFaceImage->Sprite;
            }
            // The frame alone marks the choice, alike in every picker: no choice is tinted.
            EXPECT_TRUE(panel->SelectImage->IsActiveSelf());
            for (const Node* other : panel->ItemList) EXPECT_EQ(other->GetComponent<Image>()->Tint, tints[other]);
        }
        EXPECT_EQ(told, std::vector<SettingEnum>{picker.Kind});
        EXPECT_NE(Dialog(picker.Template), nullptr) << "the picker stays open";

        // The back key closes the picker first, then the settings panel.
        Back();
        EXPECT_EQ(Dialog(picker.Template), nullptr);
        EXPECT_EQ(BackKeys(), (std::vector<std::string>{"NewGamePage", "SettingPanel"}));
        Back();
        EXPECT_EQ(Dialog("SettingPanel"), nullptr);
        EXPECT_EQ(BackKeys(), std::vector<std::string>{"NewGamePage"});
    }
}

// The backdrop's alpha of a dialog, as drawn.
float MaskAlphaOf(BasePanel* panel) {
    const Node* mask = panel ? panel->GetNode()->Find("MaskImage") : nullptr;
    // Minus one lies outside the range of an alpha, so a dialog without a backdrop cannot be taken
    // for one that is fully clear.
    return mask ? mask->GetComponent<Image>()->Tint.a : -1;
}

TEST_F(SettingPanelTest, APickerDimsTheSettingsPanelAndTheTableOnceWithOneFrameInEveryPicker) {
    OpenAt(MidGame());
    Settings();
    Run(0.5);
    // Read after half a second, when the backdrop has reached its full strength; this is the value
    // the pickers are held to.
    const float dimmed = MaskAlphaOf(Dialog("SettingPanel"));
    EXPECT_GT(dimmed, 0.5f);
    Vec2 edges{};
    // Only the first pair is spelled out; it fixes the element type for the two in plain braces.
    for (const auto& [index, name] : {std::pair{6, "BackgroundPanel"}, {7, "CardFacePanel"}, {8, "CardBackPanel"}}) {
        SCOPED_TRACE(name);
        Click("SettingPanel", index);
        Run(0.5);
        auto* picker = dynamic_cast<AppearancePanel*>(Dialog(name));
        ASSERT_NE(picker, nullptr);
        // Under the picker's backdrop lie both the settings panel and the table, dimmed once.
        EXPECT_FLOAT_EQ(MaskAlphaOf(picker), dimmed);
        // Backdrops on top of each other multiply: two with an alpha of 0.6 would let only 0.4 x
        // 0.4 = 0.16 of the table through. So the lower one goes clear while the picker is open.
        EXPECT_FLOAT_EQ(MaskAlphaOf(Dialog("SettingPanel")), 0);

        // The frame hugs the chosen item by one margin and has one thickness everywhere.
        const Node& marker = *picker->SelectImage;
        const Vec2 item = marker.Parent()->RectSize();
        // The margin is 24 in all, which is 12 on each side of an item the frame is centred on.
        EXPECT_FLOAT_EQ(marker.RectSize().x, item.x + 24);
        EXPECT_FLOAT_EQ(marker.RectSize().y, item.y + 24);
        const Vec2 thickness = {marker.Find("EdgeLeft")->RectSize().x, marker.Find("EdgeTop")->RectSize().y};
        // Zero stands for not yet measured: the first picker sets the thickness and the two after
        // it are compared with that.
        if (edges.x == 0) edges = thickness;
        EXPECT_EQ(thickness, edges);

        // Items count from 0, so the picker's close button has the index -1.
        Click(name, -1);
        Run(0.5);
        EXPECT_FLOAT_EQ(MaskAlphaOf(Dialog("SettingPanel")), dimmed) << "the settings' backdrop comes back";
    }
}

TEST_F(SettingPanelTest, PickerCloseButtonClosesOnlyThePicker) {
    OpenAt(MidGame());
    Settings();
    Click("SettingPanel", 8);
    Run(0.5);
    // Remembered because the close button must leave the choice as it was, whatever it was.
    const int before = PermanentData::Instance().CardBackIndex;
    Click("CardBackPanel", -1);
    EXPECT_EQ(Dialog("CardBackPanel"), nullptr);
    EXPECT_NE(Dialog("SettingPanel"), nullptr);
    EXPECT_EQ(PermanentData::Instance().CardBackIndex, before);
}

} // namespace
} // namespace corvella::testing
