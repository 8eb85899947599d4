// UI templates (JSON node trees) as the game builds and shows them: the input is a
// template's text. It is built into a headless engine on the shipped assets with the table's
// behaviours registered, its texts are localised, and it then lives as a panel does — a few
// frames, a tap in the middle of the screen — and each frame is drawn as the desktop and the
// script runner draw it: its textures made ahead (WarmTextures), then the draw list rendered
// by SDL's software renderer, sprites and texts included. Whatever a template holds,
// building and showing it must neither crash nor hang.

#include "FuzzInput.h"

#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlSubsystems.h"
#include "backends/sdl/SdlWarmUp.h"
#include "base/Log.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "engine/System.h"
#include "shell/LanguageText.h"
#include "table/TableComponents.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace corvella;

constexpr double FrameSeconds = 1.0 / 60;
constexpr PixelSize ScreenSize{360, 640}; // small, so a frame is quick to draw

// Made once: starting SDL and opening the fonts per input would be most of the work. The
// renderer's caches are bounded, so what earlier inputs left in them stays small.
struct Drawing {
    ResourceLoader Assets{CORVELLA_ASSETS_DIR};
    std::unique_ptr<SdlSubsystems> Sdl;
    std::unique_ptr<SdlRenderer> Renderer;
};

Drawing& Shared() {
    static Drawing drawing;
    return drawing;
}

void Draw(Engine& engine) {
    DrawList list;
    list.Build(engine.Root(), engine.GetCanvas());
    SdlRenderer& renderer = *Shared().Renderer;
    WarmTextures(renderer, list, engine.Root(), engine.GetCanvas());
    renderer.Render(list, Color::Black());
}

void Frame(Engine& engine) {
    engine.Frame(FrameSeconds);
    Draw(engine);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetEcho(false);
    RegisterTableComponents();
    std::string error;
    Drawing& drawing = Shared();
    drawing.Sdl = SdlSubsystems::Start(SdlMode::Headless, error);
    SdlRendererOptions options;
    options.Resources = &drawing.Assets;
    if (drawing.Sdl) drawing.Renderer = SdlRenderer::Headless(ScreenSize, options, error);
    if (!drawing.Renderer) {
        std::fprintf(stderr, "fuzz_ui_template: cannot draw headless: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunContext run;
    System device;
    Services services;
    services.Resources = &Shared().Assets;
    services.Device = &device;
    Engine engine(services);
    engine.SetScreenSize(ScreenSize.Width, ScreenSize.Height);

    Node* root = ResourceLoader::InstantiateFromText(fuzz::AsText(data, size), "FuzzTemplate", engine.Root());
    if (!root) return 0;
    LanguageText::AttachAll(*root);

    Frame(engine);
    const Vec2 middle{ScreenSize.Width / 2.0f, ScreenSize.Height / 2.0f};
    engine.Input().QueuePointer(PointerPhase::Down, middle);
    Frame(engine);
    engine.Input().QueuePointer(PointerPhase::Up, middle);
    Frame(engine);
    root->Destroy();
    engine.Frame(FrameSeconds);
    return 0;
}
