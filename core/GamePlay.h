#pragma once
// The game controller of the table: it owns the 52 cards while a game is on the table,
// keeps them in the pile lists, applies every rule of the game (deal, draw, moves, score,
// undo, collection, hints, win and loss) and lays the table out for each orientation.
// One instance, on the root node of the table scene "GamePlay"; reached through Instance().
//
// Pile numbers: -2 stock, -1 waste, 0..6 columns, 7..10 foundations (index + 7). In every
// list the last element is the top card. Each card is in exactly one of the lists at any
// moment; the lists change at once and the card animations only follow.
//
// Implementation files by rule area: GamePlay.cpp (start-up, buttons, frame step),
// GamePlayDeal.cpp, GamePlayStock.cpp, GamePlayMoves.cpp, GamePlayScore.cpp,
// GamePlayUndo.cpp, GamePlayCollect.cpp, GamePlayHints.cpp, GamePlayLayout.cpp,
// GamePlaySave.cpp, GamePlayWinDeal.cpp, GamePlayDaily.cpp.

#include "base/DateTime.h"
#include "base/Math.h"
#include "engine/Component.h"
#include "engine/Http.h"
#include "engine/MonoInstance.h"
#include "engine/Routines.h"
#include "engine/RunState.h"
#include "model/CardRecord.h"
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
class Text;

class GamePlay final : public Component, public MonoInstance<GamePlay> {
public:
    using CardList = std::vector<CardElement*>;

    GamePlay();
    ~GamePlay() override;

    // ---- Piles -------------------------------------------------------------------------
    CardList WashedCardsList;                   // the stock
    CardList OpenCardsList;                     // the waste
    std::vector<CardList> DealCardTotalList;    // 7 columns, element 0 the bottom card
    std::vector<CardList> CollectCardTotalList; // 4 foundations, element 0 the Ace
    CardList SelectedCardsList;                 // the held run, its base card first
    CardList InitCardsList;                     // the new deck, only during a shuffle

    // ---- Rule state (initial values are the controller's at creation) ------------------
    Vec3 dealCardsPosition = {-201, 126, 0};   // column 0's first card; from slot 0
    float DealAreaIntervalX = 100;               // column spacing; from slots 0 and 1
    float OpenCardIntervalX = 30;                // waste fan step
    float DealCardBackIntervalY = 10;            // step below a face-down column card
    float DealCardIntervalY = 40;                // step below a face-up column card
    Vec2 firstEndPos, secondEndPos, thirdEndPos, fourthEndPos; // foundations 7..10
    Vec3 initCardPos;                            // the stock's place
    Vec3 openCardPos;                            // middle slot of the waste fan
    int32_t SelectedCardColumn = -2;             // pile of the card pressed last
    float dealCardTime = 0;                      // seconds until the deal animation is over
    std::vector<UserAction> UserActionList;      // the undo list, newest last
    std::vector<bool> DealCardsMoveInAllowState; // may the held run go on pile 0..10
    bool loadwinDeal = false;                    // the running winnable-deal fetch is settled
    int32_t soundid = 0;                         // last foundation note played, 1..10
    int32_t showwinTextCount = 0;                // blinks of the win text left
    std::vector<CardRecord> CardForCheckAutoCollect; // simulated foundation tops
    float hintDelay = 2;                         // seconds until the next hint shows
    int32_t currentHint = 0;                     // index of the hint shown last
    bool showHint = false;                       // a hint display runs
    std::vector<UserShowHintInfo> HintInfoList;  // the moves found by the last search
    bool haveCanMoveCards = false;               // the last search found a move
    float deltaTime = 0;                         // fraction of a second not yet counted
    bool doubleClickForCollect = false;          // the collect-all chain runs
    float doubleClickForCollectDelay = 0;        // seconds until the chain's next card
    float undoCheckTime = 0.2f;                  // seconds until an undo is accepted again

    // ---- View anchors, found in the table scene by InitGame ----------------------------
    Node* UiParneTransform = nullptr;            // the interface root
    Node* WashCardsTransform = nullptr;          // stock layer
    Node* OpenCardsTransform = nullptr;          // waste layer
    Node* DealCardTransform = nullptr;           // cards in flight during the deal
    std::array<Node*, 7> DealCardStorageTransforms{};   // column layers
    std::array<Node*, 4> CollectCardStorageTransforms{}; // foundation layers
    Node* SelectCardTransform = nullptr;         // drag layer, over every card layer
    Node* CheckCardsTransform = nullptr;         // hint layer, over every card layer
    Node* MaskForDeal = nullptr;
    Node* MaskForCheck = nullptr;
    Node* MaskForWin = nullptr;
    std::array<Node*, 7> dealcardbgground{};     // column slots
    std::array<Node*, 4> cardCollectionbgground{}; // foundation slots
    Node* OpenCardAreaTransform = nullptr;       // waste area
    Node* BtnResetBackCards = nullptr;           // stock-reset button, on the stock
    Image* BtnResetBackEffect = nullptr;         // its glow
    Node* BtnAutoComplete = nullptr;
    Button* BtnUndo = nullptr;
    Text* UndoText = nullptr;
    Text* ScoreText = nullptr;
    Text* StepText = nullptr;
    Text* TimeText = nullptr;
    Text* HintText = nullptr;
    Node* WinText = nullptr;
    Node* VegasSpriteGo = nullptr;               // shown instead of the reset button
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
    bool SelectCardsToGamePool(int index, bool click, bool quickback);
    bool SelectedCardToCollect(int tocolumn);
    static bool CheckCardColor(const CardElement& fromcard, const CardElement& tocard);
    void BackToTheOriginalColumn(bool quick);
    void CancelSelectedCards(bool quicksite);
    void FlipLastCard();
    void PlayCardCollectSound();
    void RefreshCollectCardCollider(int column);
    // The pile a run released now would go to (-1: none), from the drop position.
    int FindDropTarget() const;

    // ---- Score, moves and clock (GamePlayScore.cpp) -----------------------------------
    void StepAdd();
    void ScoreChange(int score);
    void UpdateGameTime(float dt);

    // ---- Undo (GamePlayUndo.cpp) ------------------------------------------------------
    void OnUndoRelease();
    void Undo(const UserAction& action); // UserAction.Undo: reverses one record by its kind
    void UndoCardsFromOpenToWash();
    void UndoFromWashList(const UserAction& action);
    void UndoFormColumn(const UserAction& action);
    void UndoFromOpenList(const UserAction& action);
    void UndoFromCollectList(const UserAction& action);
    void SetUndoStepStatus();

    // ---- Collection, auto-complete and win (GamePlayCollect.cpp) ----------------------
    void CheckCollectCard(int column);
    void CheckAutoCollect();
    void AutoCompleteAction(bool complete);
    bool CheckGameWin();
    void WaitForWin(float time);
    void ShowWinTextAnimation();

    // ---- Hints and loss (GamePlayHints.cpp) -------------------------------------------
    void Hint();
    void HintOperate(bool showhint);
    void CheckGamePoolToCollect(bool showhint);
    void CheckGamePoolColumn(bool showhint);
    void CheckOpenCardsToCollect(bool showhint);
    void CheckOpenCardsToGamePool(bool showhint);
    void CheckOpenCardsToFlip(bool showhint);
    bool CheckCardCanMoveToPoolAndCollect(const CardElement& card) const;
    void GameLost();

    // ---- Layout and orientation (GamePlayLayout.cpp) ----------------------------------
    void ScreenRotationOnOnScreenRotateChange();
    void ScreenRotationDelayToRotate(float delay);
    void RefreshCollectPostion();
    void RefreshPositionAfterScreenRotation();
    Vec3 GetEndPosition(int index) const;
    void RefreshBackGround();
    void RefreshCardBack();
    void RefreshCardFace();

    // ---- Saved game (GamePlaySave.cpp) ------------------------------------------------
    void SaveGameData();
    void GetGameData();

    // ---- Winnable deals (GamePlayWinDeal.cpp) -----------------------------------------
    // Asks for a winnable deal: refused with an alert under Vegas scoring; otherwise the
    // table is cleared, the loading panel shows and the deal store is asked, with a local
    // deal file played when it has not answered well within 1 s of game time.
    void StartWinDealGame();
    // Winnable deals are not played with Vegas scoring (the setting in force).
    static bool WinDealRefused();
    // The fetch routine: sends the request at once, then waits for its answer.
    RoutineId LoadWinDeal();
    // The time-out routine for the fetch: 1 s later, an unsettled fetch is dropped.
    RoutineId StopLoadWinDeal(RoutineId fetch);
    // Starts the game from a deal text; a text that is empty or not a deal text gives a
    // local deal file, and a file that fails too a shuffled deal (WinDeal then false).
    void PlayWinDeal(const std::string& records);

    // ---- Daily challenge deals (GamePlayDaily.cpp) ------------------------------------
    // Plays the daily deal of the day (its date part) in the current draw mode: from the
    // device's cache when it holds it, else downloaded once and cached.
    void StartDailyGame(DateTime time);
    // The download routine; the download fails after GameSettings::DailyDownloadTimeoutSeconds.
    void LoadDailyChallenge(DateTime time);
    // Starts the daily game from a deal text, or, when it is empty or not a deal text, leaves
    // the table cleared with the DailyDataError alert and the new-game button pulsing.
    void ReadyStartDailyGame(const std::string& dealData, DateTime time);

    // ---- Queries shared by the rules, the automation and the tests ---------------------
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
    void CancelHintDisplay();
    void OpenPanel(const std::string& templateName);
    void ShowGreetingPanels();

    // Card making (GamePlayDeal.cpp).
    CardElement* CreateCard(Node& layer, int32_t suit, int32_t number);
    void BindCallbacks(CardElement& card);
    void ShowVegasMarker(bool noPassLeft);

    // Waste layout after a draw (GamePlayStock.cpp).
    void LayOutWasteAfterDraw();

    // Moves (GamePlayMoves.cpp).
    UserAction MoveRecord(int from, int to, int moveCount) const;
    bool OriginTopIsFaceDown(int origin) const;
    void ReturnToWaste(CardElement& card, bool quick);
    void ClearSelectionMarks();
    void AfterSuccessfulMoveWithEmptyStock();

    // Hints (GamePlayHints.cpp).
    void ShowHintRecord(const UserShowHintInfo& hint);
    CardElement* MakeGhost(const CardElement& card, Node& parent, Vec3 localPosition, bool first);
    void AddHint(bool showhint, int from, int to, bool last);

    // Layout (GamePlayLayout.cpp).
    void ApplyTableLayout();

    // Deal requests (GamePlayWinDeal.cpp): only the newest request may start a game, so a
    // new one first stops whatever fetch or download is still out.
    void StopDealRequests();
    RoutineId winDealFetch = 0;
    RoutineId winDealTimeOut = 0;
    HttpRequestId winDealRequest = 0;
    RoutineId dailyDownload = 0;
    HttpRequestId dailyRequest = 0;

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
};

} // namespace corvella
