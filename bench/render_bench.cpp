// Cost of drawing a whole frame with the software renderer (the headless path that
// screenshots and --render-every-frame use), for the table scene at phone sizes.
// Reported, not targeted: the window uses the accelerated renderer when it has one.

#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlSubsystems.h"
#include "base/Log.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "persist/PermanentData.h"
#include "table/CardElement.h"
#include "table/TableComponents.h"

#include <benchmark/benchmark.h>

using namespace corvella;

namespace {

void BM_SoftwareFrame(benchmark::State& state) {
    RunContext run; // the table scene's texts and settings
    Log::SetEcho(false);
    int width = static_cast<int>(state.range(0));
    int height = static_cast<int>(state.range(1));
    std::string error;
    auto sdl = SdlSubsystems::Start(SdlMode::Headless, error);
    ResourceLoader resources(CORVELLA_ASSETS_DIR);
    Engine engine(Services{});
    engine.SetScreenSize(width, height);
    if (!sdl || !resources.Instantiate("GamePlay", engine.Root())) {
        state.SkipWithError("no headless renderer or no table scene");
        return;
    }
    SdlRendererOptions options;
    options.Resources = &resources;
    auto renderer = SdlRenderer::Headless({width, height}, options, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    DrawList list;
    list.Build(engine.Root(), engine.GetCanvas());
    renderer->Render(list, Color::Black()); // rasterises and caches the sprites once
    for (auto _ : state) {
        list.Build(engine.Root(), engine.GetCanvas());
        renderer->Render(list, Color::Black());
        benchmark::ClobberMemory();
    }
    state.counters["items"] = static_cast<double>(list.Items().size());
}

// The first frame after start-up with all 52 faces showing and nothing rasterised yet: the
// worst case of the deal (target: under 100 ms, so starting never stutters).
void BM_FirstFrameWithEveryFace(benchmark::State& state) {
    RunContext run; // the chosen face and the cards' registries
    Log::SetEcho(false);
    int width = static_cast<int>(state.range(0));
    int height = static_cast<int>(state.range(1));
    std::string error;
    auto sdl = SdlSubsystems::Start(SdlMode::Headless, error);
    ResourceLoader resources(CORVELLA_ASSETS_DIR);
    Services services;
    services.Resources = &resources;
    RegisterTableComponents();
    PermanentData::Instance().CardFaceIndex = static_cast<int32_t>(state.range(2));
    Engine engine(services);
    engine.GetCanvas().SetReferenceResolution(width > height ? Canvas::LandscapeReference : Canvas::PortraitReference);
    engine.SetScreenSize(width, height);
    Node* table = resources.Instantiate("GamePlay", engine.Root());
    if (!sdl || !table) {
        state.SkipWithError("no headless renderer or no table scene");
        return;
    }
    for (int suit = 0; suit < 4; ++suit) {
        for (int number = 1; number <= 13; ++number) {
            CardElement* card = CardElement::Create(*table);
            card->GetNode()->Position = {static_cast<float>(-300 + 50 * (number - 1)),
                                         static_cast<float>(300 - 140 * suit), 0};
            card->Init(static_cast<CardSuit>(suit), number);
            card->SetIsBack(false);
        }
    }
    SdlRendererOptions options;
    options.Resources = &resources;
    DrawList list;
    list.Build(engine.Root(), engine.GetCanvas());
    for (auto _ : state) {
        auto renderer = SdlRenderer::Headless({width, height}, options, error); // cold caches
        renderer->Render(list, Color::Black());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_FirstFrameWithEveryFace)
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 1})
    ->Args({1440, 3120, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SoftwareFrame)
    ->Args({720, 1280})
    ->Args({1080, 2340})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
