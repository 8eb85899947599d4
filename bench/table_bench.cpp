// The game controller's cost on the real table (the "GamePlay" scene, the card template,
// the headless engine):
//   BM_DealFrames     every frame of a deal, from the frame that lays out the columns to
//                     the start of play;
//   BM_CollectChain   every frame of a collect-all chain that takes all 52 cards up;
//   BM_HintSearch, BM_LostGameCheck   the move search on a crowded table (long runs, a
//                     full waste, a stock to look through) that finds no card move, asked
//                     of the controller as the hint button and the lost-game check ask it;
//   BM_RulesHintSearch, BM_RulesLostGameCheck   the same search on the rules alone, with no
//                     table: what a bot or the solver's cross-check pays per position.
// The frame benchmarks report the controller's own step (step_*) apart from the whole
// engine frame (frame_*), each as median and worst over all measured frames.
//
// Targets: step_worst_us < 200 for the deal and the chain; hint search and lost-game
// check < 20 µs each.

#include "BenchTable.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/GamePlay.h"
#include "core/TableAutomation.h"
#include "core/rules/TableRules.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/Screen.h"
#include "model/CardOption.h"
#include "persist/GameData.h"
#include "persist/PermanentData.h"
#include "persist/StatisticsData.h"
#include "persist/Storage.h"
#include "shell/BackKeyManager.h"
#include "shell/SoundManager.h"
#include "table/ScreenRotation.h"
#include "table/TableComponents.h"
#include "testing/MemoryPrefs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace corvella {
namespace {

constexpr double FrameDt = 1.0 / 60;

// One table on a headless engine with the services the controller uses.
struct Table : BenchTable {
    Node* scene = nullptr;
    GamePlay* table = nullptr;

    void Open() {
        scene = resources.Instantiate("GamePlay", engine->Root());
        table = OpenTable(*scene);
        for (int i = 0; i < 30; ++i) Frame();
    }
    void Frame() { Step(FrameDt); }
};

std::vector<CardOption> Cards(const std::string& text, int pile, Vec3 first, float step, float faceUpStep) {
    std::vector<CardOption> cards;
    std::istringstream in(text);
    Vec3 at = first;
    for (std::string word; in >> word;) {
        CardOption option;
        bool down = word[0] == '#';
        std::string name = down ? word.substr(1) : word;
        ParseCardName(name, option.Number, option.CardSuit);
        option.Column = pile;
        option.IsBack = down || pile == Pile::Stock;
        option.Position = at;
        cards.push_back(option);
        at.y -= down ? step : faceUpStep;
    }
    return cards;
}

// Resumes a saved position: 13 lists of "7H" names, '#' marking face-down column cards.
void Resume(Table& t, const std::vector<std::string>& piles, DrawCount draw) {
    GameData& game = GameData::Instance();
    game.Draw3Card = draw;
    game.ScoreMode = Scoring::Standard;
    game.Init();
    game.Continue = true;
    game.GameStatus = GameStatus::Playing;
    game.PokerCardOptionsLists.assign(13, {});
    game.PokerCardOptionsLists[0] = Cards(piles[0], Pile::Stock, {306, 523, 0}, 0, 0);
    game.PokerCardOptionsLists[1] = Cards(piles[1], Pile::Waste, {120, 523, 0}, 0, 0);
    for (int k = 0; k < 7; ++k)
        game.PokerCardOptionsLists[static_cast<size_t>(2 + k)] =
            Cards(piles[static_cast<size_t>(2 + k)], k, {-300.0f + 100.0f * static_cast<float>(k), 360, 0}, 10, 40);
    t.Open();
}

// Times the controller's step apart from the rest of each frame: the controller is
// stepped by hand and the engine's own step of it is switched off.
struct FrameTimes {
    std::vector<double> step, frame;
    void Measure(Table& t) {
        t.table->Enabled = false;
        t.clock.BeginFrame(FrameDt);
        auto start = std::chrono::steady_clock::now();
        t.table->Update(static_cast<float>(FrameDt));
        auto stepped = std::chrono::steady_clock::now();
        t.engine->Frame(FrameDt);
        auto end = std::chrono::steady_clock::now();
        step.push_back(std::chrono::duration<double, std::micro>(stepped - start).count());
        frame.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        t.table->Enabled = true;
    }
    static double Median(std::vector<double> values) {
        if (values.empty()) return 0;
        std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
        return values[values.size() / 2];
    }
    static double Worst(const std::vector<double>& values) {
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
    void Report(benchmark::State& state) const {
        state.counters["step_median_us"] = Median(step);
        state.counters["step_worst_us"] = Worst(step);
        state.counters["frame_median_us"] = Median(frame);
        state.counters["frame_worst_us"] = Worst(frame);
        state.counters["frames"] = static_cast<double>(step.size());
    }
};

void BM_DealFrames(benchmark::State& state) {
    Table t;
    t.Open();
    FrameTimes times;
    for (auto _ : state) {
        GameData& game = GameData::Instance();
        game.Draw3Card = DrawCount::One;
        game.ScoreMode = Scoring::Standard;
        game.Init();
        t.table->StartGame();
        // From the frame that lays out the columns until play begins.
        do {
            times.Measure(t);
        } while (game.GameStatus != GameStatus::Playing);
        state.PauseTiming();
        for (int i = 0; i < 40; ++i) t.Frame(); // the flips end and the cleared cards go
        state.ResumeTiming();
    }
    times.Report(state);
}
BENCHMARK(BM_DealFrames)->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_CollectChain(benchmark::State& state) {
    // Four columns of one suit each, King at the bottom and the Ace face up on top: the
    // chain takes the 52 cards one every 0.1 s, turning each exposed card.
    const std::vector<std::string> piles = {"",
                                            "",
                                            "#KH #QH #JH #TH #9H #8H #7H #6H #5H #4H #3H #2H AH",
                                            "#KD #QD #JD #TD #9D #8D #7D #6D #5D #4D #3D #2D AD",
                                            "#KS #QS #JS #TS #9S #8S #7S #6S #5S #4S #3S #2S AS",
                                            "#KC #QC #JC #TC #9C #8C #7C #6C #5C #4C #3C #2C AC",
                                            "",
                                            "",
                                            ""};
    FrameTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Table>();
        Resume(*t, piles, DrawCount::One);
        state.ResumeTiming();
        t->table->OnDoubleClickAction();
        int frames = 0;
        while ((t->table->doubleClickForCollect || GameData::Instance().GameStatus == GameStatus::Playing) &&
               frames++ < 1200)
            times.Measure(*t);
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    times.Report(state);
}
BENCHMARK(BM_CollectChain)->Unit(benchmark::kMillisecond)->Iterations(5);

// Long runs that go nowhere useful, a full waste and a stock: the search walks every check
// and the stock's whole pass without finding a card move.
const std::vector<std::string> CrowdedPosition = {
    "3S 6S 2H 8H",         "6C 2C 3C 3D KC 3H 5S 4H 2S 6H 6D QD 4D",
    "KH QS JH TS 9D 8S",   "#5D #4S KD QC JD TC 9H 8C",
    "#AC #7S KS QH JS TD", "#7D #9S #AS #8D",
    "#4C #5C #9C #5H",     "#AD #AH #7C #2D",
    "#7H #TH #JC",
};

void RunSearch(benchmark::State& state, bool showhint) {
    Table t;
    std::vector<std::string> piles = CrowdedPosition;
    Resume(t, piles, DrawCount::Three);
    for (auto _ : state) {
        t.table->haveCanMoveCards = false;
        t.table->HintOperate(showhint);
        benchmark::DoNotOptimize(t.table->haveCanMoveCards);
    }
    state.counters["hints"] = static_cast<double>(t.table->HintInfoList.size());
}

void BM_HintSearch(benchmark::State& state) { RunSearch(state, true); }
void BM_LostGameCheck(benchmark::State& state) { RunSearch(state, false); }
BENCHMARK(BM_HintSearch);
BENCHMARK(BM_LostGameCheck);

// The crowded position as the rules' piles: the table resumed on it hands them over.
void RunRulesSearch(benchmark::State& state, bool showhint) {
    Table t;
    Resume(t, CrowdedPosition, DrawCount::Three);
    const TableRules rules = t.table->Rules();
    std::vector<UserShowHintInfo> hints;
    for (auto _ : state) {
        hints.clear();
        benchmark::DoNotOptimize(rules.FindHints(showhint ? &hints : nullptr));
    }
    state.counters["hints"] = static_cast<double>(hints.size());
}

void BM_RulesHintSearch(benchmark::State& state) { RunRulesSearch(state, true); }
void BM_RulesLostGameCheck(benchmark::State& state) { RunRulesSearch(state, false); }
BENCHMARK(BM_RulesHintSearch);
BENCHMARK(BM_RulesLostGameCheck);

} // namespace
} // namespace corvella

BENCHMARK_MAIN();
