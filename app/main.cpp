// corvella: the game in a window, or headless under a script (see --help).

#include "app/Application.h"
#include "app/DesktopLoop.h"
#include "app/Options.h"
#include "app/PlatformFactory.h"
#include "app/ScriptInput.h"
#include "app/ScriptRunner.h"
#include "app/SdlPresenter.h"
#include "app/StopSignals.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlSubsystems.h"
#include "base/Log.h"
#include "base/Version.h"
#include "engine/ResourceLoader.h"
#include "engine/Screen.h"

#include <SDL_hints.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

using namespace corvella;

namespace {

// Turns the command line into one run of the game: options are parsed, an optional config file is
// applied, SDL and the platform services are set up, and the services then go either to a headless
// Application driven by a script or to the desktop loop. The order matters, since signal handling
// and SDL hints must be in place before SDL starts, and sound is built from the resources the
// platform step makes. Setup failures print to stderr and exit with 2 for bad options, config or
// script file, or 1 when a part cannot start.
int Fail(const std::string& message, int code) {
    std::cerr << "corvella: " << message << '\n';
    return code;
}

// Takes over the log capture and passes it to the runner. The renderer borrows the app's resources
// and the presenter borrows the renderer, so app must outlive this call.
int RunScript(Application& app, const Options& options, std::istream& script, std::unique_ptr<LogCapture> log) {
    std::string error;
    SdlRendererOptions rendererOptions;
    rendererOptions.Resources = app.Services().Resources.get();
    auto renderer = SdlRenderer::Headless({options.Width, options.Height}, rendererOptions, error);
    if (!renderer) return Fail("cannot make the off-screen renderer: " + error, 1);
    SdlPresenter presenter(*renderer);

    ScriptRunner runner(app, &presenter, options.Dt, options.RenderEveryFrame, std::move(log));
    runner.StopRequested = [] { return StopSignal() != 0; };
    ScriptEnd end = runner.Run(script, std::cout);
    // _Exit flushes no C++ streams, so output still held by std::cout has to go out before the
    // switch.
    std::cout.flush();
    switch (end) {
    case ScriptEnd::Quit: return 0;
    case ScriptEnd::Stopped: return QuitForStopSignal(app);
    // _Exit skips destructors and atexit handlers, so the app is not shut down on this path,
    // unlike after Quit.
    case ScriptEnd::BadScript: std::fflush(nullptr); std::_Exit(2);
    case ScriptEnd::EndOfInput:
        // As if the process were killed: nothing more is written or flushed.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    OptionsResult parsed = ParseOptions(arguments);
    if (!parsed.Error.empty()) {
        std::cerr << "corvella: " << parsed.Error << '\n' << UsageText();
        return 2;
    }
    // A reference into parsed, which therefore has to live until main ends.
    const Options& options = parsed.Values;
    if (options.ShowHelp) {
        std::cout << HelpText();
        return 0;
    }
    if (options.ShowVersion) {
        std::cout << VersionText();
        return 0;
    }
    // This check is what lets the headless branch dereference script. A "-" counts as a script
    // because it is not empty.
    if (options.Headless && options.Script.empty()) return Fail("--headless needs --script FILE or -", 2);

    AppConfig config;
    if (!options.ConfigFile.empty()) {
        AppConfigResult applied = ApplyConfigFile(options.ConfigFile, config);
        if (!applied.Error.empty()) return Fail(applied.Error, 2);
        for (const std::string& warning : applied.Warnings) std::cerr << "corvella: " << warning << '\n';
    }

    // Before SDL starts, which would otherwise turn SIGINT and SIGTERM into quit events that
    // only the window's loop reads.
    if (!CatchStopSignals()) std::cerr << "corvella: cannot catch stop signals: " << std::strerror(errno) << '\n';
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reads these when its video starts; a class the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", DesktopId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", DesktopId, 0);

    ScriptInput scriptInput;
    if (!options.Script.empty()) {
        std::string error;
        scriptInput = OpenScriptInput(options.Script, error);
        if (!scriptInput.Stream) return Fail(error, 2);
    }
    // Borrowed from scriptInput, and null when no script was given.
    std::istream* script = scriptInput.Stream.get();

    // A script's `state` answers report the log from the very start.
    auto startLog = options.Headless ? std::make_unique<LogCapture>() : nullptr;
    std::string error;
    auto sdl = SdlSubsystems::Start(options.Headless ? SdlMode::Headless : SdlMode::Windowed, error);
    if (!sdl) return Fail(error, 1);

    PlatformResult platform = MakePlatform(options, FindAssetsDirectory(options, ProgramFile(argv[0])));
    if (!platform.Error.empty()) return Fail(platform.Error, 1);
    // Has to run before platform.Services is moved from, because it dereferences Resources.
    platform.Services.Sound = MakeSdlAudio(*platform.Services.Resources);

    if (options.Headless) {
        Application app(std::move(platform.Services), config);
        if (!app.Start()) return Fail("the game could not start; see the log above", 1);
        return RunScript(app, options, *script, std::move(startLog));
    }
    // A script may also accompany a windowed run; without one, the loop receives null.
    return RunDesktop(std::move(platform.Services), config, options, script);
}
