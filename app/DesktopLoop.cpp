#include "app/DesktopLoop.h"

#include "app/ScriptRunner.h"
#include "app/SdlPresenter.h"
#include "app/StopSignals.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlWindow.h"
#include "base/Log.h"
#include "core/WinnabilityWatch.h"
#include "engine/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace corvella {

namespace {

constexpr double MaxFrameSeconds = 0.1;   // a long stall (a drag of the window) is not replayed as game time
constexpr double FrameSeconds = 1.0 / 60; // the pace of busy frames that vsync does not hold
constexpr Uint32 MinimizedSleepMs = 50;
// The longest single wait for input: a stop signal is looked at this often.
constexpr Uint32 LongestWaitMs = 250;

// The window's frames. A frame whose picture is the one on screen is neither drawn nor
// presented; between frames the loop sleeps in the event wait until input arrives or the
// engine has something due (a timed wait, the clock's next second, a network poll), so a
// still table costs no CPU. Busy frames are paced by vsync, and come at least FrameSeconds apart.
class DesktopFrames {
public:
    DesktopFrames(Application& application, SdlWindow& gameWindow, SdlRenderer& gameRenderer,
                  SdlPresenter& gamePresenter)
        : app(application), window(gameWindow), renderer(gameRenderer), presenter(gamePresenter),
          frequency(static_cast<double>(SDL_GetPerformanceFrequency())), previous(SDL_GetPerformanceCounter()) {}

    // Time that passed with the window minimised is not game time.
    void ForgetElapsed() {
        previous = SDL_GetPerformanceCounter();
        plannedSleep = 0;
    }

    // False when the window was closed (the application has quit).
    bool PumpEvents() {
        Screen& screen = *app.Services().Display;
        SdlPumpResult events = window.PumpEvents(app.GetEngine(), screen);
        if (events.TexturesLost) renderer.ForgetTextures();
        if (events.TexturesLost || events.Exposed) app.GetEngine().Redraws().Invalidate();
        if (events.Paused) app.Pause();
        if (events.Resumed) app.Resume();
        if (events.Quit) {
            app.Quit();
            return false;
        }
        return true;
    }

    void Run() {
        const Uint64 now = SDL_GetPerformanceCounter();
        // Game time follows real time across a planned sleep; only an unplanned stall is cut.
        const double elapsed = static_cast<double>(now - previous) / frequency;
        const double dt = std::min(elapsed, MaxFrameSeconds + plannedSleep);
        previous = now;
        frameStart = now;
        bool drew = false;
        Engine& engine = app.GetEngine();
        app.Frame(dt, [&] {
            list.Build(engine.Root(), engine.GetCanvas(), &engine.GetTweens());
            // The first frame makes every picture the table can show (all the faces), so the
            // deal's frames make none.
            if (!warmedUp) {
                presenter.Warm(list, engine.Root(), engine.GetCanvas());
                warmedUp = true;
            }
            if (!engine.Redraws().ShouldDraw(list)) return;
            presenter.Draw(list);
            drew = true;
        });
        if (drew) presenter.Show(); // with vsync this waits for the display
    }

    // Sleeps until the next frame is due or input arrives.
    void WaitUntilDue() {
        double due = app.GetEngine().SecondsUntilNextFrame();
        // A busy frame waits out the rest of its frame time (vsync has usually done so
        // already; some drivers claim it and do not), still woken at once by input.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
        due = std::max(due, FrameSeconds - spent);
        const Uint64 before = SDL_GetPerformanceCounter();
        if (due > 0) WaitForInput(due);
        plannedSleep = static_cast<double>(SDL_GetPerformanceCounter() - before) / frequency;
    }

    // Waits up to `seconds` (infinity: until input), returning early on input or a stop signal.
    void WaitForInput(double seconds) {
        const Uint64 start = SDL_GetPerformanceCounter();
        for (;;) {
            if (StopSignal() != 0) return;
            const double left = seconds - static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
            if (left <= 0) return;
            const Uint32 ms =
                left >= LongestWaitMs / 1000.0 ? LongestWaitMs : static_cast<Uint32>(std::ceil(left * 1000));
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1) return;
        }
    }

private:
    Application& app;
    SdlWindow& window;
    SdlRenderer& renderer;
    SdlPresenter& presenter;
    DrawList list;
    double frequency;
    Uint64 previous;
    Uint64 frameStart = 0;
    double plannedSleep = 0; // how long the loop slept before this frame, on purpose
    bool warmedUp = false;
};

} // namespace

int RunDesktop(Platform platform, const AppConfig& config, const Options& options, std::istream* script) {
    std::string error;
    SdlWindowOptions windowOptions;
    if (options.SizeGiven) windowOptions.Size = {options.Width, options.Height};
    // A player's window opens in the desktop's shape, or where it was last time; a scripted
    // run neither reads nor writes that, so it goes the same way on every machine.
    windowOptions.ScreenShaped = !options.SizeGiven && !script;
    windowOptions.RestorePlace = !options.SizeGiven;
    windowOptions.Store = script ? nullptr : platform.Store.get();
    windowOptions.ReportDensity = !DpiForRun(options);
    auto window = SdlWindow::Create(windowOptions, error);
    if (!window) {
        std::cerr << "corvella: cannot open a window: " << error << '\n';
        return 1;
    }
    SdlRendererOptions rendererOptions;
    rendererOptions.Resources = platform.Resources.get();
    auto renderer = SdlRenderer::ForWindow(window->Native(), rendererOptions, error);
    if (!renderer) {
        std::cerr << "corvella: cannot draw in the window: " << error << '\n';
        return 1;
    }
    SdlPresenter presenter(*renderer);

    Application app(std::move(platform), config);
    // A player's window: the winnability watch searches on a worker thread. A script keeps
    // its fixed share per frame, so its verdicts come at the same frames on every machine.
    if (!script) WinnabilityWatch::InBackground = true;
    Screen& screen = *app.Services().Display;
    window->ConnectScreen(screen);
    window->SyncSize(app.GetEngine(), screen);
    if (!app.Start()) {
        std::cerr << "corvella: the game could not start; see the log above\n";
        return 1;
    }

    if (script) {
        ScriptRunner runner(app, &presenter, options.Dt, /*renderEveryFrame=*/true);
        runner.StopRequested = [] { return StopSignal() != 0; };
        ScriptEnd end = runner.Run(*script, std::cout);
        std::cout.flush();
        if (end == ScriptEnd::Quit) return 0;
        if (end == ScriptEnd::Stopped) return QuitForStopSignal(app);
        std::fflush(nullptr);
        std::_Exit(end == ScriptEnd::BadScript ? 2 : 0); // as if killed: nothing more is stored
    }

    DesktopFrames frames(app, *window, *renderer, presenter);
    while (!app.QuitRequested()) {
        if (StopSignal() != 0) {
            window->RememberPlace(); // flushed with the game's save
            return QuitForStopSignal(app);
        }
        if (!frames.PumpEvents()) break;
        if (window->IsMinimized()) {
            frames.WaitForInput(MinimizedSleepMs / 1000.0);
            frames.ForgetElapsed();
            continue;
        }
        frames.Run();
        frames.WaitUntilDue();
    }
    // The game's own quit saved its data before asking to close; the window's place is stored
    // and flushed by the platform's quit, as a script's run does when the game asks.
    window->RememberPlace();
    app.Quit();
    return 0;
}

} // namespace corvella
