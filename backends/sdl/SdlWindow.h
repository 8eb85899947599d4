#pragma once
// The desktop window and the translation of SDL events into engine input. One pointer
// stream: the left mouse button, or the first finger down (SDL's mouse events made from
// touches, and touches made from the mouse, are ignored so nothing arrives twice). The
// back key is Escape or the Android/browser back button; the other keys the game names
// (engine/KeyPress.h) reach it as key presses, a held arrow or Tab repeating. Ctrl+R turns
// the window between portrait and landscape, as a phone's rotation would. The window opens fully on the
// desktop (frame included), can remember its place between runs, and tells the screen the
// display's density.

#include "backends/sdl/SdlHandles.h"
#include "backends/sdl/WindowMemory.h"
#include "backends/sdl/WindowPlacement.h"
#include "engine/PointerInput.h"
#include "engine/Screen.h"

#include <memory>
#include <string>

namespace corvella {

class Engine;
class Prefs;

struct SdlWindowOptions {
    std::string Title = "Corvella";
    PixelSize Size = {720, 1280}; // window units; shrunk (keeping the shape) to fit the desktop
    bool ScreenShaped = false;    // open in the desktop screen's shape and a comfortable size instead
    Prefs* Store = nullptr;       // where the window remembers its place between runs; null: nowhere
    bool RestorePlace = true;     // open where the store remembers (when that is still on a display)
    bool ReportDensity = true;    // give the screen the dots per inch of the window's display
};

// What happened during one PumpEvents. Paused and Resumed report each change of the
// paused state once (focus, minimising, an app going to the background); both may be set
// when it changed twice, in which case Paused came first only if IsPaused() is false.
struct SdlPumpResult {
    bool Quit = false;
    bool Paused = false;
    bool Resumed = false;
    bool Resized = false;      // the screen and engine already have the new size
    bool TexturesLost = false; // call SdlRenderer::ForgetTextures
    bool Exposed = false;      // the window's picture must be drawn again
};

class SdlWindow {
public:
    // Null on failure, with SDL's reason in error. Needs SdlSubsystems in windowed mode.
    static std::unique_ptr<SdlWindow> Create(const SdlWindowOptions& options, std::string& error);
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Native() const { return window.get(); }

    // Handles every pending event; never blocks.
    SdlPumpResult PumpEvents(Engine& engine, Screen& screen);
    void HandleEvent(const SDL_Event& event, Engine& engine, Screen& screen, SdlPumpResult& result);

    // Gives the screen and the engine the current drawing size, and the screen the display's
    // density (call once at start).
    void SyncSize(Engine& engine, Screen& screen);
    // Writes the window's place to the store now (at quit; moves are written once settled).
    void RememberPlace() { memory.Write(); }
    // Makes the screen's orientation requests reshape this window; the window must
    // outlive the screen's use of the hook.
    void ConnectScreen(Screen& screen);
    // Portrait requests make the window taller than wide, landscape ones wider than tall.
    void ApplyOrientation(ScreenOrientation orientation);
    // Swaps the window's width and height (kept inside the desktop).
    void SwapShape();

    bool IsMinimized() const;
    bool IsPaused() const { return paused; }
    PixelSize WindowSize() const;   // window units (mouse coordinates)
    PixelSize DrawableSize() const; // pixels (the renderer's output when there is one)

private:
    SdlWindow(WindowHandle made, const SdlWindowOptions& options, PlacementRequest request);
    // Places the window again once its frame is known, and maximises it if it was.
    void PlaceWithFrame();
    void Resize(PixelSize wanted);
    void SetRect(const WindowRect& rect);
    WindowRect Rect() const;
    WindowFrame Frame() const;
    bool IsMaximized() const;
    void NotePlaceChanged();
    void UpdateDensity(Screen& screen);
    Vec2 ToPixels(float windowX, float windowY) const;
    // `timestamp` is the SDL event's time (milliseconds since SDL started).
    void Pointer(Engine& engine, PointerPhase phase, Vec2 pixels, Uint32 timestamp);
    void SetPaused(bool value, Engine& engine, SdlPumpResult& result);

    WindowHandle window;
    PlacementRequest request; // how the window was placed at start
    WindowMemory memory;
    bool reportDensity = true;
    int densityDisplay = -1; // the display the screen's density was read from
    bool paused = false;
    bool pointerHeld = false;
    Vec2 lastPointer;
    Uint32 lastPointerTime = 0;
    bool fingerActive = false;
    SDL_FingerID activeFinger = 0;
};

} // namespace corvella
