// Every button a dialog's template binds to an index is one its panel's enum names, and every
// name has its button, so a template and the code that handles its clicks cannot drift apart
// (a click the code does not know does nothing, and the automation's "click" would miss it).

#include "ads/RecommendAdPanel.h"
#include "base/Log.h"
#include "daily/MonthPanel.h"
#include "dialogs/BackgroundPanel.h"
#include "dialogs/CardBackPanel.h"
#include "dialogs/CardFacePanel.h"
#include "dialogs/DailyChallengePanel.h"
#include "dialogs/DailyChallengeWinPanel.h"
#include "dialogs/GameOverPanel.h"
#include "dialogs/GoodbyePanel.h"
#include "dialogs/NewPanel.h"
#include "dialogs/PrivacyPolicyPanel.h"
#include "dialogs/QuitPanel.h"
#include "dialogs/RateUsPanel.h"
#include "dialogs/ResetDataPanel.h"
#include "dialogs/SettingPanel.h"
#include "dialogs/StatisticsPanel.h"
#include "dialogs/WinPanel.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "shell/AlertPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace corvella::testing {
namespace {

namespace fs = std::filesystem;

// Whether a value is one of the enum's names. Each switch lists every name and has no
// default, so a name added to an enum but not here fails the build (-Wswitch).
bool Names(SettingPanelButton button) {
    using enum SettingPanelButton;
    // The number handed in can come from a template, so it may match no name at all. Only
    // membership matters here, which is why the cases share one result and the panel's actual
    // handling of each button plays no part.
    switch (button) {
    case Close:
    case Sound:
    case Draw3:
    case ScoreNone:
    case ScoreStandard:
    case ScoreVegas:
    case BackgroundPicker:
    case CardFacePicker:
    case CardBackPicker:
    case OrientationPortrait:
    case OrientationLandscape:
    case OrientationAuto:
    case Feedback:
    case Privacy:
    case ReduceMotion:
    case LeftHand:
    case WatchWinnable:
    case SmartHint: return true;
    }
    // Reached when the integer cast to the enum equals none of its names. Without this line such a
    // value would run off the end of a bool function, which is undefined behaviour.
    return false;
}
bool Names(NewPanelButton button) {
    using enum NewPanelButton;
    switch (button) {
    case Close:
    case RandomDeal:
    case WinnableDeal:
    case ReplayDeal:
    case DailyChallenge: return true;
    }
    return false;
}
bool Names(StatisticsPanelButton button) {
    using enum StatisticsPanelButton;
    switch (button) {
    case Close:
    case Reset: return true;
    }
    return false;
}
bool Names(ResetDataPanelButton button) {
    using enum ResetDataPanelButton;
    switch (button) {
    case Cancel:
    case Confirm: return true;
    }
    return false;
}
bool Names(WinPanelButton button) {
    using enum WinPanelButton;
    switch (button) {
    case Close:
    case NewGame: return true;
    }
    return false;
}
bool Names(DailyChallengeWinPanelButton button) {
    using enum DailyChallengeWinPanelButton;
    switch (button) {
    case Close:
    case Calendar:
    case NewGame: return true;
    }
    return false;
}
// Each panel has its own overload even where names repeat, such as Close and NewGame. A template
// is judged by its own panel's enum alone, so equal names may stand for different numbers in
// different panels.
bool Names(GameOverPanelButton button) {
    using enum GameOverPanelButton;
    switch (button) {
    case Close:
    case Replay:
    case NewGame: return true;
    }
    return false;
}
bool Names(BackgroundPanelButton button) {
    using enum BackgroundPanelButton;
    switch (button) {
    case Close:
    case GreenFelt:
    case BlueFelt:
    case YellowFelt:
    case CyanFelt:
    case Velvet:
    case Wood: return true;
    }
    return false;
}
bool Names(CardFacePanelButton button) {
    using enum CardFacePanelButton;
    switch (button) {
    case Close:
    case BigCard:
    case Standard:
    case FourColour: return true;
    }
    return false;
}
bool Names(CardBackPanelButton button) {
    using enum CardBackPanelButton;
    switch (button) {
    case Close:
    case Navy:
    case Crimson:
    case Forest:
    case Plum: return true;
    }
    return false;
}
bool Names(DailyChallengePanelButton button) {
    using enum DailyChallengePanelButton;
    switch (button) {
    case Close:
    case PreviousMonth:
    case CurrentMonth:
    case CupInfo:
    case Play:
    case MonthList: return true;
    }
    return false;
}
// An enum with a single name still gets a switch: a plain comparison with Close would go on
// compiling unnoticed when a second name is added, and the build would no longer ask for it here.
bool Names(MonthPanelButton button) {
    switch (button) {
    case MonthPanelButton::Close: return true;
    }
    return false;
}
bool Names(QuitPanelButton button) {
    using enum QuitPanelButton;
    switch (button) {
    case Close:
    case Promotion:
    case Quit: return true;
    }
    return false;
}
bool Names(RecommendAdPanelButton button) {
    using enum RecommendAdPanelButton;
    switch (button) {
    case Close:
    case Follow: return true;
    }
    return false;
}
bool Names(RateUsPanelButton button) {
    using enum RateUsPanelButton;
    switch (button) {
    case Later:
    case Rate:
    case Feedback: return true;
    }
    return false;
}
bool Names(PrivacyPolicyPanelButton button) {
    switch (button) {
    case PrivacyPolicyPanelButton::Close: return true;
    }
    return false;
}
bool Names(GoodbyePanelButton button) {
    switch (button) {
    case GoodbyePanelButton::NewGame: return true;
    }
    return false;
}
bool Names(AlertPanelButton button) {
    switch (button) {
    case AlertPanelButton::Close: return true;
    }
    return false;
}

// Gives every overload of Names the same bool(int) signature, so that one map can hold them as
// plain function pointers. The cast itself checks nothing; the overload picked by PanelButton
// decides whether the number is a name.
template <class PanelButton>
bool NamedBy(int index) {
    return Names(static_cast<PanelButton>(index));
}

using NamedIndex = bool (*)(int);

// Each dialog template and the enum of the panel that handles its clicks.
const std::map<std::string, NamedIndex> panelEnums = {
    {"SettingPanel", NamedBy<SettingPanelButton>},
    {"NewGamePanel", NamedBy<NewPanelButton>},
    {"StatisticsPanel", NamedBy<StatisticsPanelButton>},
    {"ResetDataPanel", NamedBy<ResetDataPanelButton>},
    {"WinPanel", NamedBy<WinPanelButton>},
    {"DailyChallengeWinPanel", NamedBy<DailyChallengeWinPanelButton>},
    {"GameOverPanel", NamedBy<GameOverPanelButton>},
    {"BackgroundPanel", NamedBy<BackgroundPanelButton>},
    {"CardFacePanel", NamedBy<CardFacePanelButton>},
    {"CardBackPanel", NamedBy<CardBackPanelButton>},
    {"AlertPanel", NamedBy<AlertPanelButton>},
    {"DailyChallengePanel", NamedBy<DailyChallengePanelButton>},
    {"MonthPanel", NamedBy<MonthPanelButton>},
    {"QuitPanel", NamedBy<QuitPanelButton>},
    {"RecommendAdPanel", NamedBy<RecommendAdPanelButton>},
    {"RateUsPanel", NamedBy<RateUsPanelButton>},
    {"PrivacyPolicyPanel", NamedBy<PrivacyPolicyPanelButton>},
    {"GoodbyePanel", NamedBy<GoodbyePanelButton>},
};

// The table scene's buttons are handled by the table controller, not by a dialog.
constexpr const char* TableScene = "GamePlay";

// Walks the tree depth first and appends to the caller's vector, a node before its children.
// Repeated indexes are kept, because the test counts them to find two buttons sharing one index.
void CollectBindings(const Node& node, std::vector<int>& indexes) {
    // The null check has to come first, since most nodes need not carry a Button. The second test
    // asks whether an index is present, not whether it is nonzero, so a button bound to 0 is
    // collected too.
    if (const Button* button = node.GetComponent<Button>(); button && button->OnClickIndex)
        indexes.push_back(*button->OnClickIndex);
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectBindings(*node.Child(i), indexes);
}

// Checks both directions for each template: every bound index must have a name, and every name a
// button. Templates are ticked off as they are met, so an enum entry whose template never turns up
// fails at the end.
TEST(PanelButtonsTest, EveryDialogTemplateBindsExactlyTheButtonsItsPanelNames) {
    Log::SetEcho(false); // the table scene's components are not registered here
    ResourceLoader resources{CORVELLA_ASSETS_DIR};
    Engine engine{Services{}};
    // A working copy that shrinks by one entry for each template checked. What is left after the
    // loop has no template.
    std::map<std::string, NamedIndex> unchecked = panelEnums;

    // The iterator stays in this one folder and yields files in no particular order, so each file
    // is matched to its enum by name rather than by position.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(CORVELLA_ASSETS_DIR) / "UI")) {
        if (entry.path().extension() != ".json") continue;
        // The stem serves as both the template name to instantiate and the key into the map:
        // QuitPanel.json gives QuitPanel.
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        // Read as the game reads it, so an index the builder ignores is not counted.
        Node* root = resources.Instantiate(name, engine.Root());
        // A fatal check, because root is dereferenced next. It ends the whole test, so later
        // templates go unchecked after such a failure.
        ASSERT_NE(root, nullptr);
        std::vector<int> bound;
        // The indexes are copied out as plain integers before the tree is destroyed, so nothing
        // below touches its nodes.
        CollectBindings(*root, bound);
        root->Destroy();

        auto named = unchecked.find(name);
        if (named == unchecked.end()) {
            // A template missing from the map passes only if it binds no buttons or is the table
            // scene. A new dialog with buttons therefore fails here until its enum is added to
            // panelEnums.
            EXPECT_TRUE(bound.empty() || name == TableScene) << "buttons without a panel enum to name them";
            continue;
        }
        // Turns the list into a count per index. Bindings 0, 1, 1 become 0 with one button and 1
        // with two, and the second fails the check for a single button.
        std::map<int, int> buttonsPerIndex;
        for (int index : bound) ++buttonsPerIndex[index];
        for (const auto& [index, buttons] : buttonsPerIndex) {
            EXPECT_TRUE(named->second(index)) << "index " << index << " has no name";
            EXPECT_EQ(buttons, 1) << "index " << index << " is bound to more than one button";
        }
        // Button indexes are small; every value of a byte is tried for a name without a button.
        for (int index = std::numeric_limits<int8_t>::min(); index <= std::numeric_limits<int8_t>::max(); ++index) {
            // Reads as "if the number is a name, it must have a button". The lookup uses count
            // because operator[] would insert the missing index. The loop variable is an int,
            // since an int8_t could never pass 127 to end the loop.
            EXPECT_TRUE(!named->second(index) || buttonsPerIndex.count(index)) << "name " << index << " has no button";
        }
        // Erasing invalidates the iterator, so this must stay after the last use of named.
        unchecked.erase(named);
    }
    for (const auto& [name, named] : unchecked) ADD_FAILURE() << name << ": no template";
}

} // namespace
} // namespace corvella::testing
