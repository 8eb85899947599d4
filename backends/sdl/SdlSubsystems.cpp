#include "backends/sdl/SdlSubsystems.h"

#include "backends/sdl/SdlHandles.h"

#include <SDL_image.h>

namespace corvella {

namespace {

// The library linked at run time, named in a failure: which SDL failed is the first question,
// while a start that works says nothing.
std::string LinkedSdl() {
    SDL_version linked;
    SDL_GetVersion(&linked);
    return "SDL " + std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
           std::to_string(linked.patch);
}

} // namespace

std::unique_ptr<SdlSubsystems> SdlSubsystems::Start(SdlMode mode, std::string& error) {
    std::unique_ptr<SdlSubsystems> started(new SdlSubsystems(mode));

    // Hints read at start-up: crisp windows on high-DPI Windows desktops, and Android's
    // back button arriving as a key instead of closing the app.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    Uint32 flags = mode == SdlMode::Windowed ? (SDL_INIT_VIDEO | SDL_INIT_EVENTS) : SDL_INIT_EVENTS;
    if (SDL_Init(flags) != 0) {
        error = std::string(mode == SdlMode::Windowed ? "cannot start SDL video" : "cannot start SDL") + " (" +
                LinkedSdl() + "): " + SdlError();
        return nullptr;
    }
    started->sdlStarted = true;
    // The renderer draws flat pictures in order, so its context needs no depth or stencil
    // buffer; a browser would otherwise make and clear one at every size of the canvas.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        error = "cannot start SDL_image (PNG) on " + LinkedSdl() + ": " + SdlError();
        return nullptr;
    }
    started->imageStarted = true;

    if (TTF_Init() != 0) {
        error = "cannot start SDL_ttf on " + LinkedSdl() + ": " + SdlError();
        return nullptr;
    }
    started->fontsStarted = true;

    return started;
}

SdlSubsystems::~SdlSubsystems() { Stop(); }

void SdlSubsystems::Stop() {
    if (fontsStarted) TTF_Quit();
    if (imageStarted) IMG_Quit();
    if (sdlStarted) SDL_Quit();
    fontsStarted = imageStarted = sdlStarted = false;
}

} // namespace corvella
