// The table layout of each orientation, re-placing the cards after a change, the start-up
// orientation routine and the table's pictures (background, card faces and backs).
//
// Slots, stock button, waste area and every card layer are children of "Middle" at its
// origin, so card positions and slot positions share one frame and compare directly.

#include "core/GamePlay.h"

#include "core/GameHelper.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Screen.h"
#include "engine/Tween.h"
#include "model/GameStatus.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "table/CardElement.h"
#include "table/CardScale.h"
#include "table/ScreenRotation.h"
#include "table/TableConfig.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace corvella {

namespace {

struct BottomButton {
    const char* Path;
    float PortraitX;
    float LandscapeX;
};

constexpr BottomButton BottomButtons[] = {
    {"Bottom/BtnSetting", -300, -580}, {"Bottom/BtnStatic", -180, -460}, {"Bottom/BtnDaily", -60, -340},
    {"Bottom/BtnStart", 60, 340},      {"Bottom/BtnHint", 180, 460},     {"Bottom/BtnUndo", 300, 580},
};

// The bottom bar as designed (UI/GamePlay.json): its height from the screen's edge, and its
// buttons' height above the bar's middle.
constexpr float BottomBarHeight = 150;
constexpr float BottomButtonY = 10;

void SetXY(Node& node, float x, float y) {
    node.Position.x = x;
    node.Position.y = y;
    node.Position.z = 0;
}

// The landscape foundation strip as designed: its first slot and the step down to the next.
constexpr float LandscapeFoundationX = -580;
constexpr float LandscapeFoundationTopY = 550;
constexpr float LandscapeFoundationStep = 150;
// Clear felt kept between a card and the screen's edge or the bottom bar.
constexpr float EdgeMargin = 6;
// The auto-complete button's height over the bottom edge while it is up.
constexpr float AutoCompleteShownY = 210;
constexpr float AutoCompleteHeight = 84;
// The least width and height of a touch target, in dp.
constexpr float MinimumTouchDp = 48.5f;
// How far the table grows into a large screen's spare room: cards half again as large read
// well from a tablet's distance, larger ones only crowd the piles.
constexpr float MaxTableScale = 1.5f;
constexpr float MinTableGrowth = 1.05f;

// How far each card of a column lies below the one under it: after a face-down card, and
// after a face-up one.
struct ColumnSteps {
    float Back;
    float Up;
};

// The steps of a column whose top card lies `backGaps` face-down and `upGaps` face-up
// steps below its first card and may lie at most `room` below it. The wanted steps when
// they fit; otherwise the face-up steps shrink to the room, and below their least the
// face-down steps give way first, down to their own least. The room always wins: the
// column never reaches past it.
ColumnSteps FitColumn(float backGaps, float upGaps, float room, ColumnSteps wanted, ColumnSteps least) {
    ColumnSteps steps = wanted;
    room = std::max(room, 0.0f);
    if (backGaps * steps.Back + upGaps * steps.Up <= room) return steps;
    if (upGaps == 0) {
        steps.Back = room / backGaps;
        return steps;
    }
    steps.Up = (room - backGaps * steps.Back) / upGaps;
    if (steps.Up < least.Up && backGaps > 0) {
        steps.Back = std::max(least.Back, (room - upGaps * least.Up) / backGaps);
        steps.Back = std::min(steps.Back, wanted.Back);
        steps.Up = (room - backGaps * steps.Back) / upGaps;
    }
    if (steps.Up < 0) {
        steps.Up = 0;
        steps.Back = room / backGaps;
    }
    return steps;
}

} // namespace

// ---- Orientation change ----------------------------------------------------------------

void GamePlay::ScreenRotationOnOnScreenRotateChange() {
    if (!layoutFound) return;
    // The canvas and the two bars, found once.
    if (!rotationHandlerFound) {
        UICanvasScaler = &GetEngine().GetCanvas();
        TopUITransform = UiParneTransform->Find("Top") ? UiParneTransform->Find("Top") : TopUITransform;
        MiddleUITransform = UiParneTransform->Find("Middle") ? UiParneTransform->Find("Middle") : MiddleUITransform;
        rotationHandlerFound = true;
    }
    // Lifted cards go home before anything moves.
    CancelSelectedCards(true);

    // The canvas takes the reference of the new orientation.
    Engine& engine = GetEngine();
    UICanvasScaler->SetReferenceResolution(IsLandscape() ? Config::LanscapeScreen : Config::PortraitScreen);
    engine.SetScreenSize(UICanvasScaler->ScreenWidth(), UICanvasScaler->ScreenHeight());

    // The canvas has its new size now: the new layout is in place before this frame is
    // drawn, so the new window never shows the old one cropped.
    LayTableForTheScreen();
}

void GamePlay::LayTableForTheScreen() {
    ApplyTableLayout();
    RefreshPositionAfterScreenRotation();
    RefreshBackGround();
}

void GamePlay::ApplyTableLayout() {
    const bool landscape = IsLandscape();
    const bool screenLong = GameHelper::ScreenLong(GetEngine().GetCanvas());

    for (Node* slot : dealcardbgground) slot->Position.y = landscape ? 530.0f : 360.0f;
    for (size_t k = 0; k < cardCollectionbgground.size(); ++k) {
        if (landscape) SetXY(*cardCollectionbgground[k], -580, 550 - 150 * static_cast<float>(k));
        else SetXY(*cardCollectionbgground[k], dealcardbgground[k]->Position.x, 523);
    }
    if (landscape) {
        SetXY(*BtnResetBackCards, 532, 314);
        SetXY(*VegasSpriteGo, 532, 314);
        SetXY(*OpenCardAreaTransform, 528, 515);
    } else {
        SetXY(*BtnResetBackCards, 306, 523);
        SetXY(*VegasSpriteGo, 306, 523);
        SetXY(*OpenCardAreaTransform, 150, 523);
    }
    for (const BottomButton& button : BottomButtons) {
        if (Node* found = UiParneTransform->Find(button.Path))
            SetXY(*found, landscape ? button.LandscapeX : button.PortraitX, BottomButtonY);
    }
    if (landscape) {
        SetXY(*TopUITransform, 0, -20);
        SetXY(*MiddleUITransform, 0, -640);
    } else {
        SetXY(*TopUITransform, 0, screenLong ? -80.0f : -20.0f);
        SetXY(*MiddleUITransform, 0, screenLong ? -700.0f : -640.0f);
    }
    bottomImage->Enabled = !landscape;
    KeepBarsInsideTheSafeArea();
    if (PermanentData::Instance().LeftHandOn) MirrorTheTopRow();
    GrowTheTableIntoSpareRoom();
    SizeCardsForTheScreen();
    if (landscape) FitFoundationsBetweenTheBars();
}

void GamePlay::MirrorTheTopRow() {
    auto mirror = [](Node& pile) { pile.Position.x = -pile.Position.x; };
    for (Node* slot : cardCollectionbgground) mirror(*slot);
    mirror(*BtnResetBackCards);
    mirror(*VegasSpriteGo);
    mirror(*OpenCardAreaTransform);
}

void GamePlay::RefreshHandedness() {
    if (!layoutFound) return;
    CancelSelectedCards(true);
    LayTableForTheScreen();
}

void GamePlay::GrowTheTableIntoSpareRoom() {
    // Measured at the design's size: the table's frame is scaled about the top of its
    // highest pile, so the top row stays under the score line and everything grows down.
    Node& frame = *MiddleUITransform;
    frame.Scale = {1, 1, 1};
    float extent = 0;
    float top = -1e9f;
    auto include = [&](const Node& pile, float width) {
        extent = std::max(extent, std::abs(pile.Position.x) + width * 0.5f);
        top = std::max(top, pile.Position.y + pile.RectSize().y * 0.5f);
    };
    const Vec2 card = dealcardbgground[0]->RectSize();
    for (const Node* slot : dealcardbgground) include(*slot, card.x);
    for (const Node* slot : cardCollectionbgground) include(*slot, card.x);
    include(*BtnResetBackCards, card.x);
    include(*OpenCardAreaTransform, OpenCardAreaTransform->RectSize().x);

    // Across: up to the screen's sides.
    const float halfWidth = GetEngine().GetCanvas().SizeInLayoutUnits().x * 0.5f;
    const float across = (halfWidth - 3 * EdgeMargin) / extent;
    // Down: the longest column a game can build (six face down, King to Ace) still takes
    // 28 dp strips above the bar, and the landscape foundation strip keeps its four slots.
    const float room = top - (BarTop() + EdgeMargin);
    const float strips = 12 * 28 / DpPerUnit();
    const float column = top - dealcardbgground[0]->Position.y + card.y * 0.5f + 6 * DealCardBackIntervalY;
    float down = (room - strips) / column;
    if (IsLandscape()) down = std::min(down, room / (4 * card.y + 3 * EdgeMargin));

    const float scale = std::clamp(std::min(across, down), 1.0f, MaxTableScale);
    // A phone's few spare units are left as felt: the table as designed fits it.
    if (scale < MinTableGrowth) return;
    frame.Scale = {scale, scale, 1};
    frame.Position.y += top * (1 - scale);
}

void GamePlay::KeepBarsInsideTheSafeArea() {
    // A notch or a home indicator: the score line and the table move down from the top inset,
    // the bottom bar grows by the bottom inset (its buttons rise above it, its colour reaches
    // the edge), and the columns, fitted between the bars, close up to suit.
    const Screen* screen = GetEngine().Platform().Display;
    if (!screen) return;
    const float unitsPerPixel = 1.0f / std::max(GetEngine().GetCanvas().ScaleFactor(), 1e-3f);
    const float top = static_cast<float>(screen->SafeArea().Top) * unitsPerPixel;
    const float bottom = static_cast<float>(screen->SafeArea().Bottom) * unitsPerPixel;
    TopUITransform->Position.y -= top;
    MiddleUITransform->Position.y -= top;
    Node& bar = *bottomImage->GetNode();
    bar.Size.y = BottomBarHeight + bottom;
    bar.Position.y = (BottomBarHeight + bottom) * 0.5f;
    for (const BottomButton& button : BottomButtons) {
        if (Node* found = UiParneTransform->Find(button.Path)) found->Position.y = BottomButtonY + bottom * 0.5f;
    }
}

void GamePlay::SizeCardsForTheScreen() {
    // A card as designed is 46 dp wide on a screen 360 dp across; it grows to a finger's
    // 48 dp as far as the gap between two columns allows.
    const float width = dealcardbgground[0]->RectSize().x;
    const float pitch = std::abs(dealcardbgground[1]->Position.x - dealcardbgground[0]->Position.x);
    const float widest = (pitch - 2) / width;
    cardScale = std::clamp(MinimumTouchDp / (width * DpPerUnit()), 1.0f, std::max(widest, 1.0f));
    const Vec3 scale{cardScale, cardScale, 1};
    for (Node* slot : dealcardbgground) slot->Scale = scale;
    for (Node* slot : cardCollectionbgground) slot->Scale = scale;
    BtnResetBackCards->Scale = scale;
    VegasSpriteGo->Scale = scale;
    ScaleCards();
    // The auto-complete button, as designed lower than a finger is wide on the same screens,
    // grows taller (its width is well over a finger's already).
    BtnAutoComplete->Size.y = std::max(AutoCompleteHeight, MinimumTouchDp / DpPerUnit());
}

void GamePlay::ScaleCards() {
    const Vec3 scale{cardScale, cardScale, 1};
    auto resize = [&](const CardList& list) {
        for (CardElement* card : list) {
            if (!card->CardScaleEffect || card->CardScaleEffect->localScale == scale) continue;
            card->CardScaleEffect->localScale = scale;
            card->GetNode()->Scale = scale;
        }
    };
    resize(WashedCardsList);
    resize(OpenCardsList);
    resize(SelectedCardsList);
    for (const CardList& column : DealCardTotalList) resize(column);
    for (const CardList& foundation : CollectCardTotalList) resize(foundation);
}

void GamePlay::FitFoundationsBetweenTheBars() {
    // On screens no taller than the landscape design the strip as drawn would reach into
    // the bottom bar (its last slot on the Settings button): it keeps its top and closes up
    // so that its last slot clears the bar.
    const float half = cardCollectionbgground[0]->RectSize().y * cardScale * 0.5f;
    const float highest = std::min(LandscapeFoundationTopY, ScreenTop() - EdgeMargin - half);
    const float lowest = BarTop() + EdgeMargin + half;
    const float gaps = static_cast<float>(cardCollectionbgground.size() - 1);
    const float step = std::min(LandscapeFoundationStep, (highest - lowest) / gaps);
    // The strip's side as laid out (the left hand has it on the right).
    const float x = std::copysign(LandscapeFoundationX, cardCollectionbgground[0]->Position.x);
    for (size_t k = 0; k < cardCollectionbgground.size(); ++k)
        SetXY(*cardCollectionbgground[k], x, highest - step * static_cast<float>(k));
}

float GamePlay::BarTop() const {
    const Node& bar = *bottomImage->GetNode();
    Vec2 top = bar.CanvasTransform().Apply({0, bar.RectSize().y * 0.5f});
    return MiddleUITransform->CanvasTransform().Inverse().Apply(top).y;
}

float GamePlay::AutoCompleteTop(float columnX, float cardWidth) const {
    // While the auto-complete button is up (or on its way), the columns under it end above it.
    const Node& button = *BtnAutoComplete;
    if (!button.IsActiveInHierarchy() || button.Position.y <= -100) return -1e9f;
    const Transform2D toTable = MiddleUITransform->CanvasTransform().Inverse() * button.CanvasTransform();
    const Vec2 half = button.RectSize() * 0.5f;
    const Vec2 low = toTable.Apply({-half.x, -half.y});
    const Vec2 high = toTable.Apply({half.x, half.y});
    // Where it comes to rest, whatever part of its flight it is in.
    const float rise = toTable.ApplyVector({0, AutoCompleteShownY - button.Position.y}).y;
    const bool under =
        columnX + cardWidth * 0.5f > std::min(low.x, high.x) && columnX - cardWidth * 0.5f < std::max(low.x, high.x);
    return under ? std::max(low.y, high.y) + rise : -1e9f;
}

float GamePlay::ScreenTop() const {
    const float top = GetEngine().GetCanvas().SizeInLayoutUnits().y * 0.5f;
    return MiddleUITransform->CanvasTransform().Inverse().Apply({0, top}).y;
}

float GamePlay::DpPerUnit() const {
    const Screen* screen = GetEngine().Platform().Display;
    const float dpi = screen && screen->Dpi() > 0 ? screen->Dpi() : Screen::DesktopDpi;
    // The piles' frame's own scale: the table grows on screens with room to spare.
    return GetEngine().GetCanvas().ScaleFactor() * MiddleUITransform->Scale.x * 160.0f / dpi;
}

std::vector<Vec3> GamePlay::FittedPlaces(size_t column, const CardList& cards) const {
    const float dp = DpPerUnit();
    const float half = dealcardbgground[0]->RectSize().y * cardScale * 0.5f;
    // Face-up strips of about 32 dp where there is room (never under the design's step nor
    // over half a card), 28 dp before the face-down steps give way, which stay 2.5 dp apart.
    const ColumnSteps wanted{DealCardBackIntervalY, std::clamp(32 / dp, DealCardIntervalY, half)};
    const ColumnSteps least{std::min(DealCardBackIntervalY, std::max(4.0f, 2.5f / dp)), std::min(28 / dp, wanted.Up)};
    float backGaps = 0;
    float upGaps = 0;
    for (size_t i = 0; i + 1 < cards.size(); ++i) (cards[i]->IsBack() ? backGaps : upGaps) += 1;
    const Vec3 slot = dealcardbgground[column]->Position;
    const float floor =
        std::max(BarTop(), AutoCompleteTop(slot.x, dealcardbgground[0]->RectSize().x * cardScale)) + EdgeMargin + half;
    const ColumnSteps steps = FitColumn(backGaps, upGaps, slot.y - floor, wanted, least);

    std::vector<Vec3> places;
    Vec3 place{slot.x, slot.y, 0};
    for (const CardElement* card : cards) {
        places.push_back(place);
        place.y -= card->IsBack() ? steps.Back : steps.Up;
    }
    return places;
}

void GamePlay::FanColumns() {
    // Nothing moves under a held run or during the deal; a column whose cards are still
    // flying or turning is fanned once they rest.
    if (!layoutFound || !SelectedCardsList.empty() || Data().GameStatus == GameStatus::Start) return;
    const Tweens& tweens = GetEngine().GetTweens();
    for (size_t k = 0; k < DealCardTotalList.size(); ++k) {
        const CardList& column = DealCardTotalList[k];
        const Node* layer = DealCardStorageTransforms[k];
        auto resting = [&](const CardElement* card) {
            return card->GetNode()->Parent() == layer && !tweens.IsTweening(*card->GetNode()) && !card->IsOpening();
        };
        if (column.empty() || !std::all_of(column.begin(), column.end(), resting)) continue;
        const std::vector<Vec3> places = FittedPlaces(k, column);
        for (size_t i = 0; i < column.size(); ++i) {
            const Vec3 at = column[i]->TargetPosition;
            if (std::abs(at.x - places[i].x) > 0.01f || std::abs(at.y - places[i].y) > 0.01f || at.z != 0)
                MoveCard(*column[i], places[i], 0.12f, 0, false);
        }
    }
}

void GamePlay::RefreshCollectPostion() {
    firstEndPos = cardCollectionbgground[0]->Position.XY();
    secondEndPos = cardCollectionbgground[1]->Position.XY();
    thirdEndPos = cardCollectionbgground[2]->Position.XY();
    fourthEndPos = cardCollectionbgground[3]->Position.XY();
    initCardPos = BtnResetBackCards->Position;
    openCardPos = OpenCardAreaTransform->Position;
}

Vec3 GamePlay::GetEndPosition(int index) const {
    size_t slot = index >= 1 && index <= 3 ? static_cast<size_t>(index) : 0;
    Vec3 position = cardCollectionbgground[slot]->Position;
    return {position.x, position.y, 0};
}

void GamePlay::RefreshPositionAfterScreenRotation() {
    // The anchors of the new layout.
    RefreshCollectPostion();
    dealCardsPosition = dealcardbgground[0]->Position;
    DealAreaIntervalX = std::abs(dealcardbgground[1]->Position.x - dealcardbgground[0]->Position.x);

    // Foundations onto their slots.
    for (size_t f = 0; f < CollectCardTotalList.size(); ++f) {
        Vec3 slot = GetEndPosition(static_cast<int>(f));
        for (CardElement* card : CollectCardTotalList[f]) PlaceCard(*card, {slot.x, slot.y, 0});
    }

    // Each column moves as a whole onto its slot, keeping its spacing. Its cards finish
    // their flights first, or a flight's end would put them back where they were headed.
    for (size_t k = 0; k < DealCardTotalList.size(); ++k) {
        CardList& column = DealCardTotalList[k];
        if (column.empty()) continue;
        for (CardElement* card : column) SettleCard(*card);
        Vec3 slot = dealcardbgground[k]->Position;
        Vec3 shift = slot - column.front()->CurrentPosition();
        if (shift.x * shift.x + shift.y * shift.y + shift.z * shift.z < 1e-10f) continue;
        for (CardElement* card : column) card->SetTargetPosition(card->CurrentPosition() + shift);
    }

    // The stock onto its place.
    for (CardElement* card : WashedCardsList) PlaceCard(*card, initCardPos);

    // The waste fan; only the top three places differ.
    const float x = openCardPos.x;
    const float s = OpenCardIntervalX;
    const size_t n = OpenCardsList.size();
    for (size_t i = 0; i < n; ++i) {
        float targetX = x - s;
        if (n == 2 && i == 1) targetX = x;
        if (n >= 3 && i == n - 2) targetX = x;
        if (n >= 3 && i == n - 1) targetX = x + s;
        PlaceCard(*OpenCardsList[i], {targetX, openCardPos.y, openCardPos.z});
    }
}

// ---- Start-up orientation routine ------------------------------------------------------

void GamePlay::ScreenRotationDelayToRotate(float delay) {
    GetEngine().StartRoutine(GetNode(),
                             Sequence()
                                 .WaitGame(delay)
                                 .Then([this] {
                                     ScreenRotation::InitScreenSetting();
                                     if (PermanentData::Instance().Orientation == OrientationSetting::Automatic)
                                         ScreenRotation::CheckRotate = true;
                                     // Following the device, no size change may ever come (a
                                     // desktop window, a tablet held still): the screen's
                                     // shape decides the first layout.
                                     if (ScreenRotation::Orientation == TableOrientation::None) {
                                         const Canvas& canvas = GetEngine().GetCanvas();
                                         ScreenRotation::Orientation = canvas.ScreenWidth() > canvas.ScreenHeight()
                                                                           ? TableOrientation::LandscapeLeft
                                                                           : TableOrientation::Portrait;
                                     }
                                     ScreenRotation::ScreenAutoRotateSetting(true);
                                     // The layout is applied at least once, event or not.
                                     ScreenRotationOnOnScreenRotateChange();
                                 })
                                 .WaitGame(0.2)
                                 .Then([] {
                                     ScreenRotation::CheckRotate = true;
                                     ScreenRotation::InitAutoRotate();
                                 })
                                 .Build());
}

// ---- Pictures ------------------------------------------------------------------------------

void GamePlay::RefreshBackGround() {
    if (!BackGroundImage) return;
    const int index = PermanentData::Instance().BackGroundIndex;
    const ResourceLoader* resources = GetEngine().Platform().Resources;
    auto use = [&](const std::string& sprite) {
        // Without the picture the table keeps a plain felt of the same tint.
        BackGroundImage->Sprite = resources && resources->HasSprite(sprite) ? sprite : std::string();
    };
    if (index >= 0 && index < static_cast<int>(Config::BackgroundColorList.size())) {
        use("GamePlay/background_0");
        BackGroundImage->Tint = Config::BackgroundColorList[static_cast<size_t>(index)];
    } else {
        std::string name = "GamePlay/bg_" + std::to_string(index);
        if (IsLandscape()) name += "_h";
        // A photo that is not there (in the browser not yet: it arrives after the first
        // frame) leaves the default felt, until the table is refreshed.
        const bool photo = resources && resources->HasSprite(name);
        use(photo ? name : "GamePlay/background_0");
        BackGroundImage->Tint = photo ? Color::White() : Config::BackgroundColorList[0];
    }
}

void GamePlay::RefreshCardBack() {
    auto refresh = [](const CardList& list) {
        for (CardElement* card : list) card->RefreshCardBack();
    };
    refresh(WashedCardsList);
    refresh(OpenCardsList);
    for (const CardList& column : DealCardTotalList) refresh(column);
    for (const CardList& foundation : CollectCardTotalList) refresh(foundation);
}

void GamePlay::RefreshCardFace() {
    auto refresh = [](const CardList& list) {
        for (CardElement* card : list) card->RefreshCardFace();
    };
    refresh(WashedCardsList);
    refresh(OpenCardsList);
    for (const CardList& column : DealCardTotalList) refresh(column);
    for (const CardList& foundation : CollectCardTotalList) refresh(foundation);
}

} // namespace corvella
