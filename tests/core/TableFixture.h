#pragma once
// The real table on the headless engine: the "GamePlay" scene from the game's assets, the
// controller opened on it as the application does, the long-lived services on their own
// node, an in-memory store, a virtual clock and a seeded random source. Cards are driven
// through real pointer events at the points the automation interface uses.
//
// Positions are set up as a saved game being resumed, described by text: cards by name
// ("7H"), a leading '#' for a face-down column card, bottom card first.

#include "base/Log.h"
#include "base/Random.h"
#include "core/GamePlay.h"
#include "core/TableAutomation.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/Screen.h"
#include "engine/Text.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "persist/Storage.h"
#include "shell/BackKeyManager.h"
#include "shell/GameDataManager.h"
#include "shell/KeyboardManager.h"
#include "shell/PanelManager.h"
#include "shell/SoundManager.h"
#include "table/CardElement.h"
#include "table/ResourcesLoader.h"
#include "table/ScreenRotation.h"
#include "table/TableComponents.h"
#include "testing/MemoryPrefs.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace corvella::testing {

// Remembers every clip played, so tests can tell which effect a rule asked for.
class RecordingAudio final : public Audio {
public:
    bool Play(const std::string& clip) override {
        Played.push_back(clip.rfind("Sound/", 0) == 0 ? clip.substr(6) : clip);
        return true;
    }
    bool HasDevice() const override { return true; }
    bool HasClip(const std::string&) const override { return true; }
    std::vector<std::string> Played;
};

// A position to resume: every pile by text, bottom card first.
struct Position {
    std::string Stock;
    std::string Waste;
    std::array<std::string, 7> Columns;
    std::array<std::string, 4> Foundations;
    DrawCount Draw = DrawCount::One;
    Scoring ScoreMode = Scoring::Standard;
};

inline std::vector<std::string> Split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

class TableTest : public ::testing::Test {
protected:
    TableTest() {
        Log::SetEcho(false);
        Storage& storage = Storage::Current();
        storage.Store = prefs.get();
        storage.Rng = &rng;
        storage.Time = &clock;
        RegisterTableComponents();

        services.Time = &clock;
        services.Rng = &rng;
        services.Store = prefs.get();
        services.Sound = &audio;
        services.Display = &screen;
        services.Resources = &resources;
        StartEngine();

        PermanentData& settings = PermanentData::Instance();
        settings.Sound = true;
        settings.Launch = 1; // no greeting panel
    }

    ~TableTest() override {
        engine.reset();
        Log::SetEcho(true);
    }

    // (Re)makes the engine from `services`, with the long-lived services on their own node; a
    // test that plugs in other services sets them in `services` and calls it again.
    void StartEngine() {
        engine.reset();
        engine = std::make_unique<Engine>(services);
        Resize(720, 1280);
        Node* serviceNode = engine->Root().AddChild("Services");
        serviceNode->AddComponent<GameDataManager>();
        serviceNode->AddComponent<SoundManager>();
        serviceNode->AddComponent<BackKeyManager>();
        serviceNode->AddComponent<KeyboardManager>();
        serviceNode->AddComponent<ScreenRotation>();
    }

    // The table orientation as a fresh launch finds it: none yet, size changes not examined.
    static void ForgetTableOrientation() {
        ScreenRotation::Orientation = TableOrientation::None;
        ScreenRotation::CheckRotate = false;
    }

    // An empty store and no record read yet, as on a second launch (one start already counted,
    // so no greeting dialog opens).
    void ForgetEverything() {
        prefs->DeleteAll();
        GameData::ResetInstance();
        PermanentData::ResetInstance();
        StatisticsData::ResetInstance();
        PermanentData::Instance().Launch = 1;
    }

    // ---- Opening the table -------------------------------------------------------------

    // Opens the table as the application does and lets its start-up routines run.
    GamePlay& Open() {
        scene = resources.Instantiate("GamePlay", engine->Root());
        EXPECT_NE(scene, nullptr);
        table = OpenTable(*scene);
        Run(0.5);
        return *table;
    }

    // A table that resumes the position, in Playing status with a fresh score.
    GamePlay& OpenAt(const Position& position) {
        PermanentData::Instance().FirstPlayGame = true;
        GameData& game = GameData::Instance();
        game.Draw3Card = position.Draw;
        game.ScoreMode = position.ScoreMode;
        game.Init();
        game.Continue = true;
        game.GameStatus = GameStatus::Playing;
        game.PokerCardOptionsLists = SavedTable(position);
        return Open();
    }

    // A table that deals this deal record (entry 0 the stock's bottom) as a replay; the
    // deal has begun when this returns.
    GamePlay& OpenWithDeal(const std::vector<CardRecord>& deal, DrawCount draw = DrawCount::One,
                           Scoring scoreMode = Scoring::Standard) {
        PermanentData::Instance().FirstPlayGame = true;
        GameData& game = GameData::Instance();
        game.Draw3Card = draw;
        game.ScoreMode = scoreMode;
        game.Init();
        game.CardRecordList = deal;
        game.Restart = true;
        Open();
        table->StartGame();
        Frame();
        return *table;
    }

    static std::vector<std::vector<CardOption>> SavedTable(const Position& position) {
        std::vector<std::vector<CardOption>> lists(13);
        auto card = [](const std::string& word, int pile, Vec3 at) {
            CardOption option;
            std::string name = word[0] == '#' ? word.substr(1) : word;
            int32_t number = 0;
            CardSuit suit = CardSuit::Heart;
            EXPECT_TRUE(ParseCardName(name, number, suit)) << name;
            option.Number = number;
            option.CardSuit = suit;
            option.Column = pile;
            option.IsBack = word[0] == '#' || pile == Pile::Stock;
            option.Position = at;
            return option;
        };
        for (const std::string& word : Split(position.Stock))
            lists[0].push_back(card(word, Pile::Stock, {306, 523, 0}));
        std::vector<std::string> waste = Split(position.Waste);
        for (size_t i = 0, n = waste.size(); i < n; ++i) {
            float x = 120; // the fan: older cards stacked under the left place
            if ((n == 2 && i == 1) || (n >= 3 && i + 2 == n)) x = 150;
            if (n >= 3 && i + 1 == n) x = 180;
            lists[1].push_back(card(waste[i], Pile::Waste, {x, 523, 0}));
        }
        for (int k = 0; k < 7; ++k) {
            float y = 360;
            for (const std::string& word : Split(position.Columns[static_cast<size_t>(k)])) {
                lists[static_cast<size_t>(2 + k)].push_back(
                    card(word, k, {-300.0f + 100.0f * static_cast<float>(k), y, 0}));
                y -= word[0] == '#' ? 10.0f : 40.0f;
            }
        }
        for (int f = 0; f < 4; ++f) {
            for (const std::string& word : Split(position.Foundations[static_cast<size_t>(f)]))
                lists[static_cast<size_t>(9 + f)].push_back(
                    card(word, f + 7, {-300.0f + 100.0f * static_cast<float>(f), 523, 0}));
        }
        return lists;
    }

    // ---- Time and screen ----------------------------------------------------------------

    void Frame(double dt = 1.0 / 60) { engine->Frame(dt); }
    void Run(double seconds, double dt = 1.0 / 60) {
        for (double t = 0; t + 1e-9 < seconds; t += dt) Frame(dt);
    }
    void Resize(int width, int height) {
        engine->GetCanvas().SetReferenceResolution(width > height ? Canvas::LandscapeReference
                                                                  : Canvas::PortraitReference);
        engine->SetScreenSize(width, height);
        screen.SetSize(width, height);
    }

    // ---- Pointer ------------------------------------------------------------------------

    Vec2 CardPixels(const std::string& card) {
        std::optional<Vec2> point = TableAutomation::CardPoint(*table, card);
        EXPECT_TRUE(point.has_value()) << card << " is not visible";
        return point.value_or(Vec2{});
    }
    Vec2 LayoutPixels(Vec2 layout) { return engine->GetCanvas().LayoutToPixels(layout); }
    void Pointer(PointerPhase phase, Vec2 pixels) { engine->Input().QueuePointer(phase, pixels); }
    void TapAt(Vec2 pixels) {
        Pointer(PointerPhase::Down, pixels);
        Frame();
        Pointer(PointerPhase::Up, pixels);
        Frame();
    }
    void TapCard(const std::string& card) { TapAt(CardPixels(card)); }
    void DragBetween(Vec2 from, Vec2 to) {
        Pointer(PointerPhase::Down, from);
        Frame();
        constexpr int Steps = 8;
        for (int i = 1; i <= Steps; ++i) {
            Pointer(PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / Steps));
            Frame();
        }
        Pointer(PointerPhase::Up, to);
        Frame();
    }
    void DragCardTo(const std::string& card, int pile) {
        std::optional<Vec2> target = TableAutomation::PileDropPoint(*table, pile);
        ASSERT_TRUE(target.has_value());
        DragBetween(CardPixels(card), *target);
    }
    // The bottom-bar or table button at the path, by its centre.
    void TapNode(const std::string& path) {
        Node* node = scene->FindDescendant(path);
        if (!node) node = table->UiParneTransform->Find(path);
        ASSERT_NE(node, nullptr) << path;
        TapAt(engine->GetCanvas().LayoutToPixels(node->CanvasPosition()));
    }
    // A tap on the stock's place: a draw, or a redeal once the stock is empty.
    void TapStock() { TapAt(engine->GetCanvas().LayoutToPixels(table->BtnResetBackCards->CanvasPosition())); }

    // ---- Reading the table --------------------------------------------------------------

    static std::string Names(const GamePlay::CardList& cards) {
        std::string text;
        for (const CardElement* card : cards) {
            if (!text.empty()) text += ' ';
            if (card->IsBack() && Pile::IsColumn(card->CardColumn)) text += '#';
            text += CardName(card->CardNumber, card->CardSuit);
        }
        return text;
    }
    std::string Column(int k) const { return Names(table->DealCardTotalList[static_cast<size_t>(k)]); }
    std::string Foundation(int f) const { return Names(table->CollectCardTotalList[static_cast<size_t>(f)]); }
    std::string Waste() const { return Names(table->OpenCardsList); }
    std::string Stock() const { return Names(table->WashedCardsList); }
    GameData& Game() const { return GameData::Instance(); }
    std::string UndoText() const {
        std::string text;
        for (const UserAction& action : table->UserActionList) text += (text.empty() ? "" : "|") + action.ToString();
        return text;
    }
    bool Played(const std::string& sound) const {
        for (const std::string& clip : audio.Played)
            if (clip == sound) return true;
        return false;
    }

    RunContext context; // first made, last gone: the test's records, settings and hooks
    std::unique_ptr<Prefs> prefs = MakeMemoryPrefs();
    VirtualClock clock;
    Random rng{20260101};
    RecordingAudio audio;
    Screen screen;
    ResourceLoader resources{CORVELLA_ASSETS_DIR};
    Services services;
    std::unique_ptr<Engine> engine;
    Node* scene = nullptr;
    GamePlay* table = nullptr;
};

} // namespace corvella::testing
