// UI templates (JSON node trees) as the game builds them: the input is a template's text.
// It is built into a headless engine with the table's behaviours registered, its texts are
// localised, and then it lives as a panel does — a few frames, a tap in the middle of the
// screen, the draw list a backend would draw — before it is destroyed. Whatever a template
// holds, building and showing it must neither crash nor hang.

#include "FuzzInput.h"

#include "base/Log.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/ResourceLoader.h"
#include "engine/RunContext.h"
#include "shell/LanguageText.h"
#include "table/TableComponents.h"

namespace {

using namespace corvella;

constexpr double FrameSeconds = 1.0 / 60;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetEcho(false);
    RegisterTableComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunContext run;
    Engine engine(Services{});
    engine.SetScreenSize(720, 1280);

    Node* root = ResourceLoader::InstantiateFromText(fuzz::AsText(data, size), "FuzzTemplate", engine.Root());
    if (!root) return 0;
    LanguageText::AttachAll(*root);

    engine.Frame(FrameSeconds);
    const Vec2 middle{360, 640};
    engine.Input().QueuePointer(PointerPhase::Down, middle);
    engine.Frame(FrameSeconds);
    engine.Input().QueuePointer(PointerPhase::Up, middle);
    engine.Frame(FrameSeconds);

    DrawList list;
    list.Build(engine.Root(), engine.GetCanvas());
    root->Destroy();
    engine.Frame(FrameSeconds);
    return 0;
}
