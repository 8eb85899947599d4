// Cost of drawing a whole frame with the software renderer (the headless path that
// screenshots and --render-every-frame use), for the table scene at phone sizes.
// Reported, not targeted: the window uses the accelerated renderer when it has one.

#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ResourceLoader.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlSubsystems.h"

#include <benchmark/benchmark.h>

using namespace corvella;

namespace {

void BM_SoftwareFrame(benchmark::State& state) {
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

} // namespace

BENCHMARK(BM_SoftwareFrame)->Args({720, 1280})->Args({1080, 2340})->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
