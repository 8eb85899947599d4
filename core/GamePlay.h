#pragma once
// The game controller of the table: the front the dialogs, the application, the automation
// and the tests use, and the table's view. It owns the 52 card nodes while a game is on the
// table, keeps them in the pile lists, turns the player's input into moves, lets the card
// animations follow and lays the table out for each orientation. Every rule decision (which
// cards a press lifts, where they may go, what a move or its undo does to the piles and the
// score, the hints, whether the game is won, lost or can be collected) is the rules' on card
// values (core/rules/TableRules.h); the deal requests are DealRequests'.
// One instance, on the root node of the table scene "GamePlay"; reached through Instance().
//
// Pile numbers: -2 stock, -1 waste, 0..6 columns, 7..10 foundations (index + 7). In every
// list the last element is the top card. The lists are the view's mirror of the rules'
// piles: after each operation they hold the same cards, face up or down alike, but for a
// held run, which the rules still count on its pile. The lists change at once and the card
// animations only follow.
//
// The record (GameData) holds the game's terms (draw count, score mode) and tally (score,
// Vegas passes, moves); dialogs, saves and tests read and set it between operations, so
// each operation hands the record's terms and tally to the rules and takes the tally back.
//
// Implementation files by area: GamePlay.cpp (start-up, buttons, frame step, view helpers),
// GamePlayDeal.cpp, GamePlayStock.cpp, GamePlayMoves.cpp, GamePlayScore.cpp,
// GamePlayUndo.cpp, GamePlayCollect.cpp, GamePlayHints.cpp, GamePlayLayout.cpp,
// GamePlaySave.cpp; the deal requests in DealRequests.cpp.

#include "base/DateTime.h"
#include "base/Math.h"
#include "core/DealRequests.h"
#include "core/WinnabilityWatch.h"
#include "core/rules/TableRules.h"
#include "engine/Component.h"
#include "engine/MonoInstance.h"
#include "engine/Routines.h"
#include "engine/RunState.h"
#include "model/UserAction.h"
#include "model/UserShowHintInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvella {

class Button;
class Canvas;
class CardElement;
class ElementDoubleClick;
class GameData;
class Image;
class Node;
class ScaleEffect;
struct KeyPress;
class TableKeys;
class Text;

// The table's buttons by the index their template binds to OnClick; the numbers are the
// templates'.
enum class TableButton : int32_t {
    NewGame = 1,        // Bottom/BtnStart: the new-game dialog
    DailyChallenge = 2, // Bottom/BtnDaily
    Settings = 3,       // Bottom/BtnSetting
    Hint = 4,           // Bottom/BtnHint
    Undo = 5,           // Bottom/BtnUndo
    AutoComplete = 6,   // BtnAutoComplete: the collect-all chain
    ResetStock = 7,     // BtnResetBackCards: the waste back into the stock
    Statistics = 8,     // Bottom/BtnStatic
    UndoToWinnable = 9, // WatchBanner/BtnUndoToWinnable: back to the last winnable position
    CloseWatch = 10,    // WatchBanner/BtnCloseWatch: the banner goes until the verdict changes
};

class GamePlay final : public Component, public MonoInstance<GamePlay> {
    // Declared first: the undo list below refers into it.
    TableRules rules;

public:
    using CardList = std::vector<CardElement*>;

    GamePlay();
    ~GamePlay() override;

    // ---- Piles: the rules' piles as card nodes -----------------------------------------
    CardList WashedCardsList;                                        // the stock
    CardList OpenCardsList;                                          // the waste
    std::vector<CardList> DealCardTotalList;                         // 7 columns, element 0 the bottom card
    std::vector<CardList> CollectCardTotalList;                      // 4 foundations, element 0 the Ace
    CardList SelectedCardsList;                                      // the held run, its base card first
    CardList InitCardsList;                                          // the new deck, only during a shuffle
    const std::vector<UserAction>& UserActionList = rules.History(); // the undo list, newest last

    // ---- Table state (initial values are the controller's at creation) -----------------
    Vec3 dealCardsPosition = {-201, 126, 0};                   // column 0's first card; from slot 0
    float DealAreaIntervalX = 100;                             // column spacing; from slots 0 and 1
    float OpenCardIntervalX = 30;                              // waste fan step
    float DealCardBackIntervalY = 10;                          // step below a face-down column card
    float DealCardIntervalY = 40;                              // step below a face-up column card
    Vec2 firstEndPos, secondEndPos, thirdEndPos, fourthEndPos; // foundations 7..10
    Vec3 initCardPos;                                          // the stock's place
    Vec3 openCardPos;                                          // middle slot of the waste fan
    int32_t SelectedCardColumn = -2;                           // pile of the card pressed last
    float dealCardTime = 0;                                    // seconds until the deal animation is over
    std::vector<bool> DealCardsMoveInAllowState;               // may the held run go on pile 0..10
    int32_t soundid = 0;                                       // last foundation note played, 1..10
    int32_t showwinTextCount = 0;                              // blinks of the win text left
    float hintDelay = 2;                                       // seconds until the next hint shows
    int32_t currentHint = 0;                                   // index of the hint shown last
    bool showHint = false;                                     // a hint display runs
    std::vector<UserShowHintInfo> HintInfoList;                // the moves found by the last search
    bool haveCanMoveCards = false;                             // the last search found a move
    float deltaTime = 0;                                       // fraction of a second not yet counted
    bool doubleClickForCollect = false;                        // the collect-all chain runs
    float doubleClickForCollectDelay = 0;                      // seconds until the chain's next card
    float undoCheckTime = 0.2f;                                // seconds until an undo is accepted again

    // ---- View anchors, found in the table scene by InitGame ----------------------------
    Node* UiParneTransform = nullptr;                    // the interface root
    Node* WashCardsTransform = nullptr;                  // stock layer
    Node* OpenCardsTransform = nullptr;                  // waste layer
    Node* DealCardTransform = nullptr;                   // cards in flight during the deal
    std::array<Node*, 7> DealCardStorageTransforms{};    // column layers
    std::array<Node*, 4> CollectCardStorageTransforms{}; // foundation layers
    Node* SelectCardTransform = nullptr;                 // drag layer, over every card layer
    Node* CheckCardsTransform = nullptr;                 // hint layer, over every card layer
    Node* MaskForDeal = nullptr;
    Node* MaskForCheck = nullptr;
    Node* MaskForWin = nullptr;
    std::array<Node*, 7> dealcardbgground{};       // column slots
    std::array<Node*, 4> cardCollectionbgground{}; // foundation slots
    Node* OpenCardAreaTransform = nullptr;         // waste area
    Node* BtnResetBackCards = nullptr;             // stock-reset button, on the stock
    Image* BtnResetBackEffect = nullptr;           // its glow
    Node* BtnAutoComplete = nullptr;
    Button* BtnUndo = nullptr;
    Text* UndoText = nullptr;
    Text* ScoreText = nullptr;
    Text* StepText = nullptr;
    Text* TimeText = nullptr;
    Text* HintText = nullptr;
    Node* WinText = nullptr;
    Node* VegasSpriteGo = nullptr; // shown instead of the reset button
    Node* hintTransform = nullptr;
    Node* newGameTransform = nullptr;
    Node* settingTransform = nullptr;
    Node* statiTransform = nullptr;
    Node* dailyTransform = nullptr;
    Node* undoTransform = nullptr;
    Image* bottomImage = nullptr;
    ScaleEffect* newGameScaleEffect = nullptr;
    Image* BackGroundImage = nullptr;
    ElementDoubleClick* BackgroundDClick = nullptr;
    CardElement* SelectedCardTransform = nullptr; // the card pressed last
    Canvas* UICanvasScaler = nullptr;
    Node* TopUITransform = nullptr;
    Node* MiddleUITransform = nullptr;

    // ---- Hooks to services that live outside the table ---------------------------------
    // Whether the trusted time has been read (the daily challenge waits for it); unset
    // counts as not yet synchronised.
    static inline RunHook<struct TimeSyncSuccessHook, bool()> TimeSyncSuccess;
    // The cross-promotion greeting of every fifth launch; unset: none is shown.
    static inline RunHook<struct OpenRecommendAdHook, void()> OpenRecommendAd;

    // ---- Start-up, buttons and frame step ---------------------------------------------
    // Sets up the table, registers the back key, resumes or deals the first game and
    // starts the orientation routine. Runs once; the first frame step runs it if needed.
    void Start();
    void InitGame();
    bool OnBackKeyPressed();
    // A key pressed while no dialog is open: keyboard play (core/TableKeys.h).
    void OnKey(const KeyPress& press);
    // Tells the engine when the table next needs a frame of its own.
    void AskForFrames();
    // A table button's click, by its template index (TableButton); other indexes do nothing.
    void OnButtonClick(int index);
    void OnDoubleClickAction();
    void SetNewGameButtonEffect(bool show);
    void Update(float dt) override;

    // ---- Deal (GamePlayDeal.cpp) ------------------------------------------------------
    void StartGame();
    void ClearGame();
    void ClearCardList();
    void InitCardElement();
    void ShuffleCards();
    void InitRecordCards();
    void DealCards();
    void DealCardDelayRotate();

    // ---- Stock and waste (GamePlayStock.cpp) ------------------------------------------
    void OnCardBackPressedAction(CardElement& cardElement);
    void OnResetCardRelease();
    void ResetOpenCardsToBack();
    void SetVegasDisable();
    void RefreshOpenListToResetSite();
    void RefreshWashCardCollider();
    void RefreshOpenCardCollider();

    // ---- Moves (GamePlayMoves.cpp) ----------------------------------------------------
    void OnCardSelectedAction(CardElement& cardElement);
    void OnCardReleasedAction(CardElement& cardElement);
    void CheckSelectCards(int cardindex);
    void SetSelectCardsMoveStatus(int column);
    void OnCardRelease(int fromColumn, int toColumn, bool reselect, bool click);
    void AutoMoveToAvaiblePlace();
    // The held run onto column `index`, when the rules allow it; otherwise it goes home, at
    // once when `quickback`.
    bool SelectCardsToGamePool(int index, bool click, bool quickback);
    // The held run's top card onto foundation `tocolumn`, when the rules allow it; the rest
    // of the run goes home.
    bool SelectedCardToCollect(int tocolumn);
    void BackToTheOriginalColumn(bool quick);
    void CancelSelectedCards(bool quicksite);
    // Turns up, with the flip, every column top card the rules show face up and the view
    // still face down.
    void FlipLastCard();
    void PlayCardCollectSound();
    void RefreshCollectCardCollider(int column);
    // The pile a run released now would go to (-1: none), from the drop position.
    int FindDropTarget() const;

    // ---- Score, moves and clock (GamePlayScore.cpp) -----------------------------------
    void StepAdd();
    void UpdateGameTime(float dt);

    // ---- Undo (GamePlayUndo.cpp) ------------------------------------------------------
    void OnUndoRelease();
    // Takes back `count` records, each one an undo as the undo button's (its score, its
    // move counted), with one sound; at most as many as the history holds.
    void UndoMoves(int count);
    // UserAction.Undo: the view follows one undo of the rules, by the record's kind.
    void Undo(const UndoResult& undone);
    void UndoCardsFromOpenToWash(int moved);
    void UndoFromWashList(int moved);
    void UndoFormColumn(const UndoResult& undone);
    void UndoFromOpenList(const UndoResult& undone);
    void UndoFromCollectList(const UndoResult& undone);
    void SetUndoStepStatus();

    // ---- Collection, auto-complete and win (GamePlayCollect.cpp) ----------------------
    // One card of the collect-all chain: the top card of the waste or the column to the
    // foundation the rules give it, if any.
    void CheckCollectCard(int column);
    // With the stock used up, shows the auto-complete button when the rules can collect
    // every card, and hides it otherwise.
    void CheckAutoCollect();
    void AutoCompleteAction(bool complete);
    bool CheckGameWin();
    void WaitForWin(float time);
    void ShowWinTextAnimation();
    // A tap during the win's celebration: it ends at once (the cards back on their piles) and the win dialog
    // opens now instead of at its time.
    void SkipWinCelebration();

    // ---- Hints and loss (GamePlayHints.cpp) -------------------------------------------
    void Hint();
    // Ends a hint display at once (a touch does, and any key but the hint's own).
    void CancelHintDisplay();
    // The rules' hint search: HintInfoList gets the moves found when `showhint` (it is
    // emptied either way), and haveCanMoveCards turns true when any exists.
    void HintOperate(bool showhint);
    void GameLost();

    // ---- Winnability watch and smart hint (GamePlayWatch.cpp) ---------------------------
    // What the watch has proven of the position on the table.
    const WinnabilityWatch& Watch() const { return watch; }
    // The banner's button: undoes exactly the moves back to the last winnable position.
    void UndoToLastWinnable();
    // The next move of the solver's winning line, shown as a hint; the ordinary hint when
    // no line is known. A long press on the hint button asks for it, or every press with
    // the smart-hint setting.
    void SmartHint();
    // Seconds the hint button is held before the press counts as a long one.
    static constexpr float LongPressSeconds = 0.5f;

    // ---- Layout and orientation (GamePlayLayout.cpp) ----------------------------------
    void ScreenRotationOnOnScreenRotateChange();
    void ScreenRotationDelayToRotate(float delay);
    void RefreshCollectPostion();
    void RefreshPositionAfterScreenRotation();
    Vec3 GetEndPosition(int index) const;
    void RefreshBackGround();
    void RefreshCardBack();
    void RefreshCardFace();
    // The left-hand setting changed: the top row changes sides at once.
    void RefreshHandedness();

    // ---- Saved game (GamePlaySave.cpp) ------------------------------------------------
    void SaveGameData();
    void GetGameData();

    // ---- Deal requests (DealRequests.h) -----------------------------------------------
    // A winnable deal from the deal store, or a local one; refused under Vegas scoring.
    void StartWinDealGame() { dealRequests.StartWinDealGame(); }
    static bool WinDealRefused() { return DealRequests::WinDealRefused(); }
    // The daily deal of the day, from the cache or downloaded once.
    void StartDailyGame(DateTime time) { dealRequests.StartDailyGame(time); }

    // ---- Queries shared by the view, the automation and the tests ----------------------
    // The rules of the game on the table, as the last operation left them.
    const TableRules& Rules() const { return rules; }
    // The list of a pile number (stock, waste, column, foundation); null for any other.
    CardList* PileList(int pile);
    const CardList* PileList(int pile) const;
    // The layer node that holds the cards of a pile; null for any other number.
    Node* LayerForPile(int pile) const;
    // The resting place of foundation 7..10.
    Vec3 FoundationPosition(int pile) const;
    bool IsLandscape() const;
    bool IsStarted() const { return started; }

private:
    // Start-up and frame step pieces (GamePlay.cpp).
    void FindLayout();
    void AttachLayoutBehaviours();
    void RunCollectChainStep(float dt);
    void RunHintDisplay(float dt);
    void OpenPanel(const std::string& templateName);
    void ShowGreetingPanels();
    // A new game in the settings' terms, shuffled, in place of a stored record that could not
    // be used.
    void DealInPlaceOfRejectedRecord();

    // The deal's beginning on a newly laid stock, and its end once the cards have landed
    // (GamePlayDeal.cpp). FinishDealNow deals a laid stock or lands a deal in flight at once
    // and ends the deal; false when no deal was under way.
    void BeginDeal();
    void EndDeal();
    bool FinishDealNow();

    // Card making (GamePlayDeal.cpp).
    CardElement* CreateCard(Node& layer, int32_t suit, int32_t number);
    void BindCallbacks(CardElement& card);
    void ShowVegasMarker(bool noPassLeft);

    // Waste layout after a draw (GamePlayStock.cpp).
    void LayOutWasteAfterDraw();

    // Moves (GamePlayMoves.cpp).
    void ReturnToWaste(CardElement& card, bool quick);
    void ClearSelectionMarks();
    void AfterSuccessfulMoveWithEmptyStock();

    // Hints (GamePlayHints.cpp).
    void ShowHintRecord(const UserShowHintInfo& hint);
    void StartHintDisplay();
    CardElement* MakeGhost(const CardElement& card, Node& parent, Vec3 localPosition, bool first);

    // Layout (GamePlayLayout.cpp). FanColumns spreads or squeezes each column at rest to
    // the room between its slot and the bottom bar; BarTop is the bar's upper edge and
    // ScreenTop the screen's, in the card layers' frame; DpPerUnit converts to the screen's dp.
    void ApplyTableLayout();
    void LayTableForTheScreen(); // the layout, every card on it and the background
    // For the left hand the stock, the waste and the foundations change sides (the columns
    // keep their order): the design's x of each is turned about the table's middle.
    void MirrorTheTopRow();
    void FitFoundationsBetweenTheBars();
    void FanColumns();
    // Where each card of `cards` lies when they make up column `column` at rest.
    std::vector<Vec3> FittedPlaces(size_t column, const CardList& cards) const;
    // Cards (and the slots they lie on) grow a little where the screen's density would make
    // them narrower than a finger; ScaleCards gives every card on the table the size.
    void KeepBarsInsideTheSafeArea();
    void SizeCardsForTheScreen();
    void ScaleCards();
    // On screens with room to spare across and down (tablets above all) the whole table
    // grows: the frame of the piles and cards is scaled, the bars are not.
    void GrowTheTableIntoSpareRoom();
    float BarTop() const;
    float ScreenTop() const;
    // The auto-complete button's upper edge while it is up over a column at x (else far below).
    float AutoCompleteTop(float columnX, float cardWidth) const;
    float DpPerUnit() const;

    // The table's feel (GamePlayFeel.cpp): the held cards' lift and shadow, the glow on their
    // targets, the stock's depth, the win's celebration and the keyboard's focus.
    void AttachTableFeel();
    void CelebrateWin();
    RoutineId winRoutine = 0;          // the wait for the win dialog
    TableKeys* keyboardPlay = nullptr; // keyboard play, on the focus layer over the cards

    // The rules and the record (GamePlayScore.cpp): the rules take the record's terms and
    // tally before an operation, and the record the rules' tally after it, with the score
    // line when the score changed.
    TableRules& RulesOnRecord();
    void KeepTally();
    // Debug builds: the pile lists (with the held run on its pile) show the rules' piles.
    void CheckViewFollowsRules() const;

    DealRequests dealRequests{*this};

    // The winnability watch (GamePlayWatch.cpp): it follows the table each frame, its banner
    // shows a proven loss, the hint button's long press asks for the smart hint.
    void FindWatchBanner();
    void RunWinnabilityWatch(float dt, bool dealing);
    void RefreshWatchBanner();
    void RunHintLongPress(float dt);
    void OnHintButtonClick();
    bool HintHeldLong() const;
    WinnabilityWatch watch;
    Node* WatchBanner = nullptr;       // the quiet banner over the bottom bar; optional
    Node* BtnUndoToWinnable = nullptr; // its button, shown when the way back is known
    bool watchBannerClosed = false;    // closed by the player for the present loss
    Button* hintButton = nullptr;
    float hintHeldFor = 0;        // seconds the hint button has been held
    bool hintLongPressed = false; // the present press of the hint button was a long one
    size_t hintRunCards = 0;      // the hint display moves this many top cards of a run (0: all)

    // Card view helpers (GamePlay.cpp): every instant change or new animation of a card
    // first finishes what the card is still animating, so an old animation's end step can
    // never undo the new state.
    void SettleCard(CardElement& card) const;
    void PlaceCard(CardElement& card, Vec3 position) const;
    void MoveCard(CardElement& card, Vec3 position, float time, float delay, bool reattach, int index = -1) const;
    void SetBackTapEnabled(CardElement& card, bool enabled) const;
    void SetFacePressEnabled(CardElement& card, bool enabled) const;
    void SetDragEnabled(CardElement& card, bool enabled) const;
    void SetMask(Node* mask, bool on) const;
    void PlaySound(const std::string& name) const;
    GameData& Data() const;

    bool started = false;
    bool layoutFound = false;
    int rotateSubscription = 0;
    bool rotationHandlerFound = false;
    float cardScale = 1; // of every card and slot, set by the layout
};

} // namespace corvella
