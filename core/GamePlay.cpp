// Start-up, the table's buttons and the frame step.

#include "core/GamePlay.h"

#include "base/Log.h"
#include "core/DealSource.h"
#include "core/GameHelper.h"
#include "core/TableKeys.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "shell/AlertPanel.h"
#include "shell/BackKeyManager.h"
#include "shell/BasePanel.h"
#include "shell/GameDataManager.h"
#include "shell/LanguageService.h"
#include "shell/PanelManager.h"
#include "shell/SoundManager.h"
#include "table/CardDrag.h"
#include "table/CardElement.h"
#include "table/ElementDoubleClick.h"
#include "table/ElementPress.h"
#include "table/ScaleEffect.h"
#include "table/ScreenRotation.h"

#include <cassert>
#include <cstdio>
#include <span>
#include <string>

namespace corvella {

namespace {

constexpr const char* BackKeyName = "NewGamePage";
constexpr const char* FirstDealFile = "SaveData/Draw1/13";

// A node of the table scene by name; a missing one is made (and logged) so that the rules
// never meet an absent anchor.
Node& Require(Node& root, const std::string& name) {
    if (Node* found = root.FindDescendant(name)) return *found;
    Log::Error("the table scene has no node \"" + name + "\"; an empty one stands in");
    return *root.AddChild(name);
}

Node& RequirePath(Node& root, const std::string& path) {
    if (Node* found = root.Find(path)) return *found;
    Log::Error("the table scene has no node \"" + path + "\"; an empty one stands in");
    return *root.AddChild(path);
}

template <class T>
T& RequireComponent(Node& node) {
    if (T* component = node.GetComponent<T>()) return *component;
    return *node.AddComponent<T>();
}

} // namespace

GamePlay::GamePlay() = default;

GamePlay::~GamePlay() {
    if (rotateSubscription) ScreenRotation::OnScreenRotateChange.RemoveListener(rotateSubscription);
    if (BackKeyManager* keys = BackKeyManager::Instance(); keys && started) keys->UnRegisterOwner(GetNode()->Id());
    if (GameDataManager* manager = GameDataManager::Instance(); manager && started) manager->SaveGameOnTable = nullptr;
    if (Instance() == this) {
        CardElement::LayerForPile = nullptr;
        CardDrag::SelectedCards = nullptr;
    }
}

GameData& GamePlay::Data() const { return GameData::Instance(); }

// ---- Start-up --------------------------------------------------------------------------

void GamePlay::Start() {
    if (started) return;
    started = true;

    InitGame();

    // Registered first, the table's entry is the bottom of the back-key stack: it only acts
    // when the key reaches it past every open panel.
    if (BackKeyManager* keys = BackKeyManager::Instance())
        keys->Register(
            BackKeyName, [this] { return OnBackKeyPressed(); }, GetNode()->Id());

    // The application's save-all step saves the table through the controller.
    if (GameDataManager* manager = GameDataManager::Instance()) manager->SaveGameOnTable = [this] { SaveGameData(); };

    GameData& data = Data();
    const bool rejected = GameData::TakeRejectedRecord();
    const bool resume = data.Continue;
    if (resume) StartGame();

    PermanentData& settings = PermanentData::Instance();
    float rotationDelay = 0.1f;
    if (!settings.FirstPlayGame) {
        settings.FirstPlayGame = true;
        data.CardRecordList.clear();
        const ResourceLoader* resources = GetEngine().Platform().Resources;
        std::optional<std::string> deal = resources ? resources->LoadText(FirstDealFile) : std::nullopt;
        if (deal) {
            // A file that is no deal text leaves the record empty, and an empty record is shuffled.
            if (auto records = ReadDealText(*deal)) data.CardRecordList = std::move(*records);
            else Log::Error(std::string("the first deal ") + FirstDealFile + " is not a deal text");
        }
        data.Draw3Card = DrawCount::One;
        data.ScoreMode = settings.ScoreMode;
        data.Init();
        StatisticsData::Instance().AddPlayCount(data);
        data.WinDeal = true;
        data.StartGameDrawStatus = data.Draw3Card;
        StartGame();
        rotationDelay = 1.2f;
    } else if (rejected && !resume) {
        // The player had a game the store could not give back: a new one, not an empty table.
        DealInPlaceOfRejectedRecord();
    }

    rotateSubscription =
        ScreenRotation::OnScreenRotateChange.AddListener([this] { ScreenRotationOnOnScreenRotateChange(); });
    ScreenRotationDelayToRotate(rotationDelay);

    ShowGreetingPanels();
}

void GamePlay::DealInPlaceOfRejectedRecord() {
    GameData& data = Data();
    const PermanentData& settings = PermanentData::Instance();
    // The terms before Init(): it starts the score and the Vegas passes from them.
    data.ScoreMode = settings.ScoreMode;
    data.Draw3Card = settings.DrawCount();
    data.StartGameDrawStatus = data.Draw3Card;
    data.Init();
    data.DailyGame = false;
    data.WinDeal = false;
    StatisticsData::Instance().AddPlayCount(data);
    StartGame();
}

void GamePlay::ShowGreetingPanels() {
    const PermanentData& settings = PermanentData::Instance();
    if (settings.Launch % 3 == 0 && !settings.RateUs) {
        OpenPanel("RateUsPanel");
        return;
    }
    if (settings.Launch % 5 == 0 && OpenRecommendAd) OpenRecommendAd();
}

void GamePlay::InitGame() {
    // The scene's anchors, and the bottom bar with undo disabled.
    FindLayout();
    FindWatchBanner();
    BtnUndo->Interactable = false;
    UndoText->Tint = BtnUndo->DisabledColor;
    newGameScaleEffect = &RequireComponent<ScaleEffect>(*newGameTransform);

    // The counters read zero.
    SelectedCardColumn = -2;
    ScoreText->Value = "0";
    StepText->Value = "0";
    TimeText->Value = GameHelper::CaculateTime(0, true);

    // The column geometry from the slots.
    dealCardsPosition = dealcardbgground[0]->Position;
    DealAreaIntervalX = std::abs(dealcardbgground[1]->Position.x - dealcardbgground[0]->Position.x);

    // The stock-reset glow is the reset button's first child.
    BtnResetBackEffect = nullptr;
    if (BtnResetBackCards->ChildCount() > 0) BtnResetBackEffect = BtnResetBackCards->Child(0)->GetComponent<Image>();
    if (!BtnResetBackEffect) {
        Node* glow = BtnResetBackCards->AddChild("BtnResetBackEffect");
        glow->SetSiblingIndex(0);
        BtnResetBackEffect = glow->AddComponent<Image>();
        BtnResetBackEffect->Touchable = false;
        BtnResetBackEffect->Tint = {1, 1, 1, 0};
    }

    // The Vegas marker hidden and every mask off.
    VegasSpriteGo->SetActive(false);
    SetMask(MaskForCheck, false);
    SetMask(MaskForDeal, false);
    SetMask(MaskForWin, false);

    // Empty piles, in the view and in the rules.
    DealCardTotalList.assign(7, {});
    CollectCardTotalList.assign(4, {});
    rules.Clear();

    // The double tap on the table background asks for the collect-all chain.
    BackgroundDClick->OnDoubleClickAction = [this] { OnDoubleClickAction(); };

    // The foundation and stock anchors, and the background picture.
    RefreshCollectPostion();
    RefreshBackGround();

    // The new-game button pulses until a game starts.
    SetNewGameButtonEffect(true);
}

void GamePlay::FindLayout() {
    Node& root = *GetNode();
    UiParneTransform = &Require(root, "UiParneTransform");
    Node& ui = *UiParneTransform;

    hintTransform = &RequirePath(ui, "Bottom/BtnHint");
    hintButton = hintTransform->GetComponent<Button>();
    newGameTransform = &RequirePath(ui, "Bottom/BtnStart");
    settingTransform = &RequirePath(ui, "Bottom/BtnSetting");
    statiTransform = &RequirePath(ui, "Bottom/BtnStatic");
    dailyTransform = &RequirePath(ui, "Bottom/BtnDaily");
    undoTransform = &RequirePath(ui, "Bottom/BtnUndo");
    BtnUndo = &RequireComponent<Button>(*undoTransform);
    Node* undoLabel = undoTransform->FindDescendant("UndoText");
    if (!undoLabel && undoTransform->ChildCount() > 0) undoLabel = undoTransform->Child(0);
    UndoText = &RequireComponent<Text>(undoLabel ? *undoLabel : Require(*undoTransform, "UndoText"));
    bottomImage = &RequireComponent<Image>(RequirePath(ui, "Bottom"));

    TopUITransform = &Require(ui, "Top");
    MiddleUITransform = &Require(ui, "Middle");
    WashCardsTransform = &Require(ui, "WashCardsTransform");
    OpenCardsTransform = &Require(ui, "OpenCardsTransform");
    DealCardTransform = &Require(ui, "DealCardTransform");
    for (size_t i = 0; i < DealCardStorageTransforms.size(); ++i) {
        DealCardStorageTransforms[i] = &Require(ui, "DealCardStorageTransforms" + std::to_string(i));
        dealcardbgground[i] = &Require(ui, "dealcardbgground" + std::to_string(i));
    }
    for (size_t i = 0; i < CollectCardStorageTransforms.size(); ++i) {
        CollectCardStorageTransforms[i] = &Require(ui, "CollectCardStorageTransforms" + std::to_string(i));
        cardCollectionbgground[i] = &Require(ui, "cardCollectionbgground" + std::to_string(i));
    }
    SelectCardTransform = &Require(ui, "SelectCardTransform");
    CheckCardsTransform = &Require(ui, "CheckCardsTransform");
    OpenCardAreaTransform = &Require(ui, "OpenCardAreaTransform");
    BtnResetBackCards = &Require(ui, "BtnResetBackCards");
    VegasSpriteGo = &Require(ui, "VegasSpriteGo");
    BtnAutoComplete = &Require(ui, "BtnAutoComplete");
    MaskForDeal = &Require(ui, "MaskForDeal");
    MaskForCheck = &Require(ui, "MaskForCheck");
    MaskForWin = &Require(ui, "MaskForWin");
    ScoreText = &RequireComponent<Text>(Require(ui, "ScoreText"));
    StepText = &RequireComponent<Text>(Require(ui, "StepText"));
    TimeText = &RequireComponent<Text>(Require(ui, "TimeText"));
    HintText = &RequireComponent<Text>(Require(ui, "HintText"));
    WinText = &Require(ui, "WinText");

    Node& background = Require(root, "BackGroundImage");
    BackGroundImage = &RequireComponent<Image>(background);
    BackgroundDClick = &RequireComponent<ElementDoubleClick>(background);
    UICanvasScaler = &GetEngine().GetCanvas();

    AttachLayoutBehaviours();
    layoutFound = true;
}

void GamePlay::AttachLayoutBehaviours() {
    // Every button of the table calls OnButtonClick with the index bound in the layout.
    BindButtons(*UiParneTransform, [this](int index) { OnButtonClick(index); });
    // Cards find their pile's layer and the drag handlers the held run through the controller.
    CardElement::LayerForPile = [this](int32_t pile) { return LayerForPile(pile); };
    CardDrag::SelectedCards = [this] { return std::span<CardElement* const>(SelectedCardsList); };
    AttachTableFeel();
}

// ---- Buttons and back key ----------------------------------------------------------------

void GamePlay::OnKey(const KeyPress& press) {
    if (keyboardPlay) keyboardPlay->OnKey(press);
}

bool GamePlay::OnBackKeyPressed() {
    // A run the keyboard holds goes back first; the next back key asks to quit.
    if (keyboardPlay && keyboardPlay->PutBack()) return false;
    PlaySound("button");
    OpenPanel("QuitPanel");
    return false;
}

void GamePlay::OnButtonClick(int index) {
    switch (static_cast<TableButton>(index)) {
    case TableButton::NewGame:
        PlaySound("button");
        OpenPanel("NewGamePanel");
        break;
    case TableButton::DailyChallenge:
        if (!TimeSyncSuccess || !TimeSyncSuccess()) {
            if (AlertPanel* alert = AlertPanel::Instance()) alert->Show(AlertPanelDesc::WaitForTimeAlert);
            break;
        }
        PlaySound("button");
        if (BasePanel* daily = PanelManager::FindOpen("DailyChallengePanel")) daily->Show();
        else OpenPanel("DailyChallengePanel");
        break;
    case TableButton::Settings:
        PlaySound("button");
        OpenPanel("SettingPanel");
        break;
    case TableButton::Hint: OnHintButtonClick(); break;
    case TableButton::Undo: OnUndoRelease(); break;
    case TableButton::AutoComplete:
        PlaySound("button");
        OnDoubleClickAction();
        break;
    case TableButton::ResetStock:
        PlaySound("button");
        OnResetCardRelease();
        break;
    case TableButton::UndoToWinnable: UndoToLastWinnable(); break;
    case TableButton::CloseWatch:
        PlaySound("button");
        watchBannerClosed = true;
        RefreshWatchBanner();
        break;
    case TableButton::Statistics:
        PlaySound("button");
        OpenPanel("StatisticsPanel");
        break;
    default: break;
    }
}

void GamePlay::SetNewGameButtonEffect(bool show) {
    if (!newGameScaleEffect) return;
    newGameScaleEffect->IsEnable = show;
    if (!show && newGameTransform) newGameTransform->Scale = {1, 1, 1};
}

void GamePlay::OpenPanel(const std::string& templateName) {
    if (PanelManager* manager = PanelManager::Instance()) manager->Open(templateName);
    else if (UiParneTransform) PanelManager::OpenUnder(templateName, *UiParneTransform);
}

// ---- Frame step ----------------------------------------------------------------------------

void GamePlay::Update(float dt) {
    if (!started) Start();
    GameData& data = Data();

    // The undo repeat guard runs down.
    undoCheckTime -= dt;

    // A new deck has just been laid out: the deal begins.
    if (rules.Piles().Stock.size() == 52) BeginDeal();

    // The deal, and its end once the stagger has run out.
    const bool dealing = data.GameStatus == GameStatus::Start;
    if (dealing) {
        DealCards();
        if (dealCardTime > 0) dealCardTime -= dt;
        else EndDeal();
    }

    // The clock runs while the game is played.
    if (data.GameStatus == GameStatus::Playing) UpdateGameTime(dt);

    // One card of the collect-all chain per 0.1 s.
    RunCollectChainStep(dt);

    // The hint display: the next hint, its text, and its end on any touch; the hint
    // button's long press.
    RunHintLongPress(dt);
    RunHintDisplay(dt);

    // The winnability watch follows the table and searches on.
    RunWinnabilityWatch(dt, dealing);

    // Columns changed by the last operation settle into the room the screen gives them.
    ScaleCards();
    FanColumns();

    AskForFrames();
}

void GamePlay::AskForFrames() {
    Engine& engine = GetEngine();
    const GameData& data = Data();
    // The deal steps every frame; the collect chain, the hint display and the clock at
    // their own times (the time text changes once a second while the game is played).
    if (data.GameStatus == GameStatus::Start) engine.KeepAnimating();
    if (doubleClickForCollect) engine.WakeIn(doubleClickForCollectDelay);
    if (showHint) engine.WakeIn(hintDelay);
    if (data.GameStatus == GameStatus::Playing && data.CalcTime) engine.WakeIn(1.0 - deltaTime);
    // The hint button's long press comes due while the finger rests.
    if (hintButton && hintButton->IsHeld() && !hintLongPressed) engine.WakeIn(LongPressSeconds - hintHeldFor);
    // A search in frames wants every frame; one on the worker is looked in on a few times a
    // second; a loss found in the quiet start is said when it ends. A finished search asks
    // for nothing, so a still table stays free.
    if (watch.SearchesInFrames()) engine.KeepAnimating();
    else if (watch.SearchesOnWorker()) engine.WakeIn(0.1);
    if (watch.Verdict() == SolveOutcome::Lose && !watch.Speaks()) engine.WakeIn(watch.SecondsUntilSpeaking());
}

void GamePlay::RunCollectChainStep(float dt) {
    if (!doubleClickForCollect) return;
    if (doubleClickForCollectDelay > 0) {
        doubleClickForCollectDelay -= dt;
        return;
    }
    doubleClickForCollect = false;
    // A run picked up since the request goes home first: the chain walks the piles, and a
    // column whose run is held would otherwise have its hidden card turned under the run.
    CancelSelectedCards(true);
    size_t before = UserActionList.size();
    SetMask(MaskForCheck, true);
    // The waste first, then the columns from the left; at most one card per step.
    CheckCollectCard(Pile::Waste);
    for (int column = 0; column < Pile::ColumnCount && UserActionList.size() <= before; ++column)
        CheckCollectCard(column);
    SetMask(MaskForCheck, false);
    doubleClickForCollectDelay = 0.1f;
    if (UserActionList.size() > before) {
        doubleClickForCollect = true;
        SetMask(MaskForCheck, true);
        CheckGameWin();
    }
}

void GamePlay::RunHintDisplay(float dt) {
    if (!showHint) return;

    hintDelay -= dt;
    if (hintDelay < 0) {
        hintDelay = 1.2f;
        ++currentHint;
        int count = static_cast<int>(HintInfoList.size());
        HintText->Value =
            LanguageService::Instance().GetFromFile("UI", "Play.HintDesc", "",
                                                    {std::to_string(currentHint + 1), std::to_string(count)});
        if (currentHint < count) {
            ShowHintRecord(HintInfoList[static_cast<size_t>(currentHint)]);
        } else {
            showHint = false;
            HintText->Value.clear();
        }
    }

    // Any touch ends the display at once, but the long press that asked for it.
    if (GetEngine().Input().PointerHeld() && !HintHeldLong()) CancelHintDisplay();
}

void GamePlay::CancelHintDisplay() {
    showHint = false;
    if (HintText) HintText->Value.clear();
    if (CheckCardsTransform) {
        for (size_t i = 0; i < CheckCardsTransform->ChildCount(); ++i) {
            Node* ghost = CheckCardsTransform->Child(i);
            GetEngine().GetTweens().Kill(*ghost);
            ghost->Destroy();
        }
    }
    if (BtnResetBackEffect && BtnResetBackEffect->Tint.a > 0) {
        GetEngine().GetTweens().Kill(*BtnResetBackEffect->GetNode());
        BtnResetBackEffect->Tint = {1, 1, 1, 0};
    }
}

// ---- Shared queries --------------------------------------------------------------------

GamePlay::CardList* GamePlay::PileList(int pile) {
    if (pile == Pile::Stock) return &WashedCardsList;
    if (pile == Pile::Waste) return &OpenCardsList;
    if (Pile::IsColumn(pile) && DealCardTotalList.size() == 7) return &DealCardTotalList[static_cast<size_t>(pile)];
    if (Pile::IsFoundation(pile) && CollectCardTotalList.size() == 4)
        return &CollectCardTotalList[static_cast<size_t>(pile - Pile::FirstFoundation)];
    return nullptr;
}

const GamePlay::CardList* GamePlay::PileList(int pile) const { return const_cast<GamePlay*>(this)->PileList(pile); }

Node* GamePlay::LayerForPile(int pile) const {
    if (pile == Pile::Stock) return WashCardsTransform;
    if (pile == Pile::Waste) return OpenCardsTransform;
    if (Pile::IsColumn(pile)) return DealCardStorageTransforms[static_cast<size_t>(pile)];
    if (Pile::IsFoundation(pile))
        return CollectCardStorageTransforms[static_cast<size_t>(pile - Pile::FirstFoundation)];
    return nullptr;
}

Vec3 GamePlay::FoundationPosition(int pile) const {
    switch (pile) {
    case 7: return {firstEndPos.x, firstEndPos.y, 0};
    case 8: return {secondEndPos.x, secondEndPos.y, 0};
    case 9: return {thirdEndPos.x, thirdEndPos.y, 0};
    default: return {fourthEndPos.x, fourthEndPos.y, 0};
    }
}

bool GamePlay::IsLandscape() const { return corvella::IsLandscape(ScreenRotation::Orientation); }

// ---- Card view helpers -------------------------------------------------------------------

void GamePlay::SettleCard(CardElement& card) const {
    Node* root = card.GetNode();
    if (!root) return;
    Tweens& tweens = GetEngine().GetTweens();
    Node* parts[3] = {root, root->ChildCount() > 1 ? root->Child(1) : nullptr, card.CardFaceTransform};
    // An end step may start the next phase of a flip; a few rounds finish any chain.
    for (int round = 0; round < 4; ++round) {
        bool any = false;
        for (Node* part : parts) {
            if (part && tweens.IsTweening(*part)) {
                tweens.Complete(*part, true);
                any = true;
            }
        }
        if (!any) break;
    }
    // Whatever the phases left behind, the card now shows the side its state says.
    for (Node* part : {parts[1], parts[2]}) {
        if (part) part->Scale = {1, 1, 1};
    }
    card.SetCardFront(!card.IsBack());
}

void GamePlay::PlaceCard(CardElement& card, Vec3 position) const {
    SettleCard(card);
    card.SetTargetPosition(position);
}

void GamePlay::MoveCard(CardElement& card, Vec3 position, float time, float delay, bool reattach, int index) const {
    card.MoveToTarget(position, time, delay, reattach, index);
    // The rules place the next card relative to where this one rests, not where it is now.
    card.TargetPosition = position;
}

void GamePlay::SetBackTapEnabled(CardElement& card, bool enabled) const {
    if (card.BtnCardBack) card.BtnCardBack->Enabled = enabled;
}

void GamePlay::SetFacePressEnabled(CardElement& card, bool enabled) const {
    if (card.BtnCardFace) card.BtnCardFace->IsEnable = enabled;
}

void GamePlay::SetDragEnabled(CardElement& card, bool enabled) const {
    if (card.CardDragHandler) card.CardDragHandler->IsEnable = enabled;
}

void GamePlay::SetMask(Node* mask, bool on) const {
    if (mask) mask->SetActive(on);
}

void GamePlay::PlaySound(const std::string& name) const { SoundManager::Play(name); }

void GamePlay::CheckViewFollowsRules() const {
#ifndef NDEBUG
    // A held run is still on its pile for the rules. Only a stock card may show another face
    // than the rules': one that undo sends back turns face down as it lands.
    const TablePiles& piles = rules.Piles();
    const int held = SelectedCardsList.empty() ? Pile::StockHint : SelectedCardsList.front()->CardColumn;
    auto follows = [&](int pile) {
        const CardList* view = PileList(pile);
        const TablePiles::Cards& ruled = *piles.List(pile);
        if (!view) return true;
        const size_t lifted = pile == held ? SelectedCardsList.size() : 0;
        if (view->size() + lifted != ruled.size()) return false;
        for (size_t i = 0; i < ruled.size(); ++i) {
            const CardElement& card = i < view->size() ? *(*view)[i] : *SelectedCardsList[i - view->size()];
            if (card.CardNumber != ruled[i].Number || card.CardSuit != ruled[i].Suit) return false;
            if (pile != Pile::Stock && card.IsBack() == ruled[i].FaceUp) return false;
        }
        return true;
    };
    for (int pile = Pile::Stock; pile < Pile::FirstFoundation + Pile::FoundationCount; ++pile) {
        const bool shown = follows(pile);
        if (!shown) std::fprintf(stderr, "the table's view does not show the rules' pile %d\n", pile);
        assert(shown);
    }
#endif
}

} // namespace corvella
