#pragma once
// SDL and its libraries, started once for the life of the program. Create it before any
// other SDL object and destroy it after all of them.
//   Windowed: video and events, images (PNG; SVG needs no start-up) and fonts.
//   Headless: events, images and fonts only; needs no display at all, so tests, scripts
//             and CI draw with the software renderer into a surface.
// Sound starts with SdlAudio, which may fail on its own without stopping the game.

#include <cstdint>
#include <memory>
#include <string>

namespace corvella {

enum class SdlMode : uint8_t { Windowed, Headless };

class SdlSubsystems {
public:
    // Null on failure, with what failed (and SDL's reason) in error.
    static std::unique_ptr<SdlSubsystems> Start(SdlMode mode, std::string& error);
    ~SdlSubsystems();
    SdlSubsystems(const SdlSubsystems&) = delete;
    SdlSubsystems& operator=(const SdlSubsystems&) = delete;

    SdlMode Mode() const { return mode; }

private:
    explicit SdlSubsystems(SdlMode startedMode) : mode(startedMode) {}
    void Stop();

    SdlMode mode;
    bool sdlStarted = false;
    bool imageStarted = false;
    bool fontsStarted = false;
};

} // namespace corvella
