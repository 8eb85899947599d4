// The privacy note from the settings panel: one note at a time, its text from the language
// files, closed by its button with the button sound or by the back key without one, and gone
// with its back-key entry and rotation subscription however it goes.

#include "DialogFixture.h"

#include "dialogs/PrivacyPolicyPanel.h"
#include "dialogs/SettingPanel.h"
#include "shell/ScreenRotateChange.h"

namespace corvella::testing {
namespace {

constexpr int PrivacyButton = static_cast<int>(SettingPanelButton::Privacy);

class PrivacyPolicyPanelTest : public DialogTest {
protected:
    PrivacyPolicyPanelTest() {
        Position p;
        p.Stock = "5S 9H";
        p.Columns = {"#KC 5D", "7C", "", "", "", "", ""};
        OpenAt(p);
        OpenDialog("SettingPanel");
    }
    PrivacyPolicyPanel* OpenNote() {
        Click("SettingPanel", PrivacyButton);
        Frame();
        return PrivacyPolicyPanel::Instance();
    }

    const std::vector<std::string> withSettings = {"NewGamePage", "SettingPanel"};
    const std::vector<std::string> withNote = {"NewGamePage", "SettingPanel", "PrivacyPolicyPanel"};
};

TEST_F(PrivacyPolicyPanelTest, TheSettingsKeepOneNoteOpen) {
    const size_t subscribers = ScreenRotateChange::SubscriberCount();
    PrivacyPolicyPanel* note = OpenNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Dialog("PrivacyPolicyPanel"), note);
    EXPECT_EQ(BackKeys(), withNote);
    EXPECT_EQ(ScreenRotateChange::SubscriberCount(), subscribers + 1);
    EXPECT_NE(TextOf("PrivacyPolicyPanel", "PanelTransform/DescText").find("IP address"), std::string::npos);

    // Asked for again while it is open (the note covers the settings, so the button is
    // pressed through the panel): the same note, still one back-key entry.
    Dialog("SettingPanel")->OnClick(PrivacyButton);
    Frame();
    EXPECT_EQ(PrivacyPolicyPanel::Instance(), note);
    size_t notes = 0;
    for (BasePanel* panel : PanelManager::OpenPanels()) notes += panel->Key() == "PrivacyPolicyPanel" ? 1 : 0;
    EXPECT_EQ(notes, 1u);
    EXPECT_EQ(BackKeys(), withNote);
    EXPECT_EQ(ScreenRotateChange::SubscriberCount(), subscribers + 1);
}

TEST_F(PrivacyPolicyPanelTest, ItsButtonClosesWithTheSoundTheBackKeySilentlyAndEveryEndEmptiesInstance) {
    enum class Close { Button, BackKey, Destroyed };
    const struct {
        const char* Name;
        Close How;
        bool Sound;
    } cases[] = {
        {"button", Close::Button, true},
        {"back key", Close::BackKey, false},
        {"destroyed without closing", Close::Destroyed, false},
    };
    const size_t subscribers = ScreenRotateChange::SubscriberCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PrivacyPolicyPanel* note = OpenNote();
        ASSERT_NE(note, nullptr) << "a new note once the last one went";
        audio.Played.clear();
        switch (c.How) {
        case Close::Button: Click("PrivacyPolicyPanel", static_cast<int>(PrivacyPolicyPanelButton::Close)); break;
        case Close::BackKey: Back(); break;
        case Close::Destroyed:
            note->GetNode()->Destroy();
            Frame();
            break;
        }
        EXPECT_EQ(Played("button"), c.Sound);
        EXPECT_EQ(PrivacyPolicyPanel::Instance(), nullptr);
        EXPECT_EQ(Dialog("PrivacyPolicyPanel"), nullptr);
        EXPECT_EQ(BackKeys(), withSettings);
        EXPECT_EQ(ScreenRotateChange::SubscriberCount(), subscribers);
    }
}

} // namespace
} // namespace corvella::testing
