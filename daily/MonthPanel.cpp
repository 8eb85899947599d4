/*
 * Fills two copies of the month list, portrait and landscape, with the same data and shows the one
 * that fits the canvas. Show finds the nodes, then lays out both lists; while that happens the
 * current month's tile calls back into RefreshMonthInfo, which writes the description into both
 * copies. The rotation callback swaps the copies, moves the shared close button between them and,
 * the first time after Show, plays the opening.
 */
#include "daily/MonthPanel.h"

#include "daily/MonthItem.h"
#include "daily/TimeHelper.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/UiTemplate.h"
#include "persist/PermanentData.h"
#include "shell/LanguageService.h"
#include "shell/PanelManager.h"
#include "shell/ScreenRotateChange.h"

namespace corvella {

MonthPanel* MonthPanel::Instance = nullptr;

namespace {

std::string UiText(const std::string& key, const std::vector<std::string>& args = {}) {
    return LanguageService::Instance().GetFromFile("UI", key, "", args);
}

void SetValue(Text* text, const std::string& value) {
    // Either part may lack a text, so a null one is passed over.
    if (text) text->Value = value;
}

// The tiles of one part's list, in template order (January first).
std::vector<MonthItem*> TilesOf(Node* part, MonthPanel* panel) {
    std::vector<MonthItem*> tiles;
    Node* list = part ? part->Find("MonthList") : nullptr;
    if (!list) return tiles;
    for (size_t i = 0; i < list->ChildCount(); ++i) {
        if (MonthItem* tile = list->Child(i)->GetComponent<MonthItem>()) {
            // Set here, before any tile's Init, because the current month's Init already calls the
            // panel through it.
            tile->Panel = panel;
            tiles.push_back(tile);
        }
    }
    return tiles;
}

} // namespace

void MonthPanel::Register() {
    PanelManager::Register<MonthPanel>("MonthPanel");
    UiTemplate::RegisterComponent("MonthItem", [](Node& node, const ComponentFields& fields) {
        node.AddComponent<MonthItem>()->MonthNumber = static_cast<int>(fields.Number("MonthNumber").value_or(0));
    });
}

MonthPanel::MonthPanel() { Instance = this; }

MonthPanel::~MonthPanel() {
    // A newer panel may have taken over Instance by now; its pointer must survive this one's end.
    if (Instance == this) Instance = nullptr;
}

MonthPanel::Part MonthPanel::FindPart(Node* part) {
    Part found;
    // A missing part yields all null fields, which the later writes skip, so the panel can run
    // with one part only.
    if (!part) return found;
    found.TitleText = part->FindComponent<Text>("Title");
    found.MonthTitle = part->FindComponent<Text>("MonthTitle");
    found.DescText = part->FindComponent<Text>("DescText");
    found.CupImage = part->FindComponent<Image>("CupImage");
    return found;
}

void MonthPanel::FindFields() {
    Node& root = *GetNode();
    Panel = root.Find("PanelTransform");
    LandscapePanelTransform = root.Find("LandscapePanelTransform");
    portrait = FindPart(Panel);
    landscape = FindPart(LandscapePanelTransform);
    closeButton = Panel ? Panel->Find("BtnClose") : nullptr;
    // The portrait button is preferred; the landscape one is used only when portrait has none.
    if (!closeButton && LandscapePanelTransform) closeButton = LandscapePanelTransform->Find("BtnClose");
    MonthItemList = TilesOf(Panel, this);
    LandscapeMonthItemList = TilesOf(LandscapePanelTransform, this);
}

void MonthPanel::Show() {
    FindFields();
    // The cups go by the trusted clock's year and month; the calendar that opens this list
    // is only reachable once the time service has synchronised.
    const TimeHelper* time = TimeHelper::Instance();
    // Without a time service the default DateTime stands in, and the tiles are still laid out by
    // its month.
    const DateTime now = time ? time->Now() : DateTime();
    const std::string title = UiText("MonthPanel.Title");
    SetValue(portrait.TitleText, title);
    SetValue(landscape.TitleText, title);

    LayOut(MonthItemList, PortraitColumns, PortraitStepRight, PortraitStepDown, now);
    LayOut(LandscapeMonthItemList, LandscapeColumns, LandscapeStepRight, LandscapeStepDown, now);

    RegisterBackKey();
    // Set before the callback is registered, so that even a call made during registration would
    // play the opening.
    firstshow = true;
    RegisterRotateCallBack();
}

void MonthPanel::LayOut(const std::vector<MonthItem*>& list, int columns, float stepRight, float stepDown,
                        DateTime now) {
    if (list.empty()) return;
    // The anchor is read before the loop because the front tile itself moves: in May, January goes
    // from the first place to place 4. Laying out the same tiles again would therefore start from
    // the moved position. Both lists share this field, so it holds the anchor of the list laid out
    // last.
    firstPos = list.front()->GetNode()->Position;
    const int currentMonth = now.Month();
    for (MonthItem* tile : list) {
        // Init runs for months to come as well, since it hides and locks them; they then keep
        // their template position.
        tile->Init(now);
        if (tile->MonthNumber > currentMonth) continue;
        const Vec2 offset = PlaceOffset(GridPlace(tile->MonthNumber, currentMonth), columns, stepRight, stepDown);
        tile->GetNode()->Position = {firstPos.x + offset.x, firstPos.y + offset.y, firstPos.z};
    }
}

// Called by a tile, at opening or on a click, with the values its Init stored. Both parts are
// written, so a rotation needs no refresh.
void MonthPanel::RefreshMonthInfo(int month, const std::string& key, int totalDay, int monthCup) {
    const std::string name = UiText("DailyChallenge.Month" + std::to_string(month));
    SetValue(portrait.MonthTitle, name);
    SetValue(landscape.MonthTitle, name);

    const int completed = PermanentData::Instance().GetMonthData(key);
    std::string description;
    // A full month has no next cup to name, so it takes its own sentence.
    if (completed == totalDay) {
        description = UiText("MonthPanel.CupFinish");
    } else {
        const std::string nextCup = UiText("MonthPanel.Cup" + std::to_string(monthCup + 1));
        // With 12 of 31 days and cup level 1, the next cup is "MonthPanel.Cup2" and 8 days are
        // needed. That phrase then becomes the third argument of the outer sentence, after 12 and
        // 31.
        const std::string inner =
            UiText("MonthPanel.CupNotFinish1", {std::to_string(DaysNeeded(completed, monthCup, totalDay)), nextCup});
        description = UiText("MonthPanel.CupNotFinish0", {std::to_string(completed), std::to_string(totalDay), inner});
    }
    SetValue(portrait.DescText, description);
    SetValue(landscape.DescText, description);
    if (portrait.CupImage) portrait.CupImage->Sprite = CupSprite(monthCup);
    if (landscape.CupImage) landscape.CupImage->Sprite = CupSprite(monthCup);
}

void MonthPanel::ScreenRotationOnOnScreenRotateChange() {
    BasePanel::ScreenRotationOnOnScreenRotateChange();
    // The callback can find the node already gone or destroyed, and nothing below may touch it
    // then.
    if (!GetNode() || GetNode()->IsDestroyed()) return;
    // Landscape is recognised by a canvas reference width greater than the portrait one, not by
    // asking the device.
    const bool landscapeShown = GetEngine().GetCanvas().ReferenceResolution().x > Canvas::PortraitReference.x;
    if (Panel) Panel->SetActive(!landscapeShown);
    if (LandscapePanelTransform) LandscapePanelTransform->SetActive(landscapeShown);
    // One close button serves both parts, so the close index stays bound to a single button.
    Node* shown = landscapeShown ? LandscapePanelTransform : Panel;
    Node* place = shown ? shown->Find("ClosePlace") : nullptr;
    // Without a ClosePlace in the shown part, the button keeps its parent and position.
    if (closeButton && place) {
        closeButton->SetParent(*shown);
        closeButton->Position = place->Position;
    }
    // Later rotations only swap the parts; the fade and the pop-in run once per Show.
    if (firstshow) {
        firstshow = false;
        GetNode()->SetActive(true);
        FadeMaskIn();
        PopIn(landscapeShown ? "LandscapePanelTransform" : "PanelTransform");
    }
}

void MonthPanel::Hide() { DestroyAndUnregister(); }

// Every indexed button of the list closes it.
void MonthPanel::OnClick(int /*index*/) {
    PlayBtnClick();
    Hide();
}

bool MonthPanel::OnBackKeyPressed() {
    // The back key takes the same path as the close button, click sound included.
    OnClick(static_cast<int>(MonthPanelButton::Close));
    return false;
}

} // namespace corvella
