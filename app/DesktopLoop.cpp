#include "app/DesktopLoop.h"

#include "app/ScriptRunner.h"
#include "app/SdlPresenter.h"
#include "app/StopSignals.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlWindow.h"
#include "base/Log.h"
#include "engine/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

namespace corvella {

namespace {

constexpr double MaxFrameSeconds = 0.1; // a long stall (a drag of the window) is not replayed as game time
constexpr Uint32 FrameCapMs = 16;       // about 60 frames a second when vsync is not there
constexpr Uint32 MinimizedSleepMs = 50;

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

    DrawList list;
    bool warmedUp = false;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 previous = SDL_GetPerformanceCounter();
    while (!app.QuitRequested()) {
        if (StopSignal() != 0) {
            window->RememberPlace(); // flushed with the game's save
            return QuitForStopSignal(app);
        }
        SdlPumpResult events = window->PumpEvents(app.GetEngine(), screen);
        if (events.TexturesLost) renderer->ForgetTextures();
        if (events.Paused) app.Pause();
        if (events.Resumed) app.Resume();
        if (events.Quit) {
            app.Quit();
            break;
        }
        if (window->IsMinimized()) {
            SDL_Delay(MinimizedSleepMs);
            previous = SDL_GetPerformanceCounter();
            continue;
        }

        Uint64 now = SDL_GetPerformanceCounter();
        double dt = std::min(MaxFrameSeconds, static_cast<double>(now - previous) / static_cast<double>(frequency));
        previous = now;
        Uint32 frameStart = SDL_GetTicks();
        app.Frame(dt, [&] {
            list.Build(app.GetEngine().Root(), app.GetEngine().GetCanvas());
            // The first frame makes every picture the table can show (all the faces), so the
            // deal's frames make none.
            if (!warmedUp) {
                presenter.Warm(list, app.GetEngine().Root(), app.GetEngine().GetCanvas());
                warmedUp = true;
            }
            presenter.Draw(list);
        });
        presenter.Show();
        Uint32 spent = SDL_GetTicks() - frameStart;
        if (spent < FrameCapMs) SDL_Delay(FrameCapMs - spent); // vsync usually waits already
    }
    // The game's own quit saved its data before asking to close; the window's place is stored
    // and flushed by the platform's quit, as a script's run does when the game asks.
    window->RememberPlace();
    app.Quit();
    return 0;
}

} // namespace corvella
