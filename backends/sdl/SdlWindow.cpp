/*
 * Opens the game's desktop window and turns SDL events into input, sizes and pause changes. Create
 * places the window while it is hidden, then again once its frame can be read. After that
 * PumpEvents passes the waiting events to HandleEvent, which gathers what the caller must know in
 * one SdlPumpResult. Mouse and touch meet in Pointer, which keeps the held state and last position
 * that SetPaused needs to end a press. Window rectangles are in window units, while the engine
 * gets its size and pointer positions in pixels.
 */
#include "backends/sdl/SdlWindow.h"

#include "base/Log.h"
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvella {

namespace {

// The game's name for an SDL key, by the key's meaning on the player's layout (so Z is Z on
// an AZERTY keyboard too); none for keys the game has no name for. Escape is the back key.
std::optional<Key> GameKeyCode(SDL_Keycode sym) {
    // These three ranges count on Key naming its letters, digits and function keys in the same
    // unbroken order as SDL: SDLK_c is 2 past SDLK_a, so it gives Key::A + 2.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    default: return std::nullopt;
    }
}

// Ctrl is also set by the GUI key (Command on a Mac), so shortcuts work with either. The masks
// cover the left and right modifier keys alike.
std::optional<KeyPress> GameKey(const SDL_Keysym& keysym) {
    std::optional<Key> code = GameKeyCode(keysym.sym);
    if (!code) return std::nullopt;
    KeyPress press;
    press.Code = *code;
    press.Ctrl = (keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    press.Shift = (keysym.mod & KMOD_SHIFT) != 0;
    press.Alt = (keysym.mod & KMOD_ALT) != 0;
    return press;
}

// Each display's usable bounds (the desktop less task bars and docks).
std::vector<WindowRect> UsableDisplays() {
    // A display that cannot be read is skipped, so a position in this list need not be SDL's
    // display index. When SDL reports an error the count is negative, the loop does not run and
    // the list is empty; PlaceWindow and ReshapeWindow then assume a desktop of their own.
    std::vector<WindowRect> displays;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0) {
            Log::Warning("cannot read the usable size of display " + std::to_string(i) + ": " + SdlError());
            continue;
        }
        displays.push_back({usable.x, usable.y, usable.w, usable.h});
    }
    return displays;
}

} // namespace

SdlWindow::SdlWindow(WindowHandle made, const SdlWindowOptions& options, PlacementRequest placed)
    : window(std::move(made)), request(std::move(placed)), memory(options.Store), reportDensity(options.ReportDensity) {
}

std::unique_ptr<SdlWindow> SdlWindow::Create(const SdlWindowOptions& options, std::string& error) {
    PlacementRequest request;
    request.Displays = UsableDisplays();
    request.Size = options.Size;
    request.ScreenShaped = options.ScreenShaped;
    // Only reads the remembered place; the window gets its own WindowMemory on the same store in
    // the constructor.
    WindowMemory memory(options.Store);
    if (options.RestorePlace) request.Remembered = memory.RememberedRect();
    // The frame is not known before the window exists: placed without it first (the margin
    // leaves room for a title bar), then again once it is shown and the frame is known.
    WindowRect rect = PlaceWindow(request).Rect;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    WindowHandle window(SDL_CreateWindow(options.Title.c_str(), rect.X, rect.Y, rect.Width, rect.Height, flags));
    if (!window) {
        error = "cannot open a window: " + SdlError();
        return nullptr;
    }
    // The request moves into the window because PlaceWithFrame fills in the frame and places from
    // it again.
    std::unique_ptr<SdlWindow> made(new SdlWindow(std::move(window), options, std::move(request)));
    SDL_ShowWindow(made->Native());
    made->PlaceWithFrame();
    return made;
}

void SdlWindow::PlaceWithFrame() {
    // Runs after SDL_ShowWindow, with the rest of the request as Create left it, so only the frame
    // can change the result.
    request.Frame = Frame();
    Placement placed = PlaceWindow(request);
    if (Rect() != placed.Rect) SetRect(placed.Rect);
    if (placed.Restored && memory.RememberedMaximized()) SDL_MaximizeWindow(window.get());
    // Records the placed rectangle rather than Rect(), which may already be the maximised one; the
    // next run needs the place to go back to when the window is no longer maximised.
    memory.Opened(placed.Rect, IsMaximized());
}

WindowRect SdlWindow::Rect() const {
    WindowRect rect;
    SDL_GetWindowPosition(window.get(), &rect.X, &rect.Y);
    SDL_GetWindowSize(window.get(), &rect.Width, &rect.Height);
    return rect;
}

void SdlWindow::SetRect(const WindowRect& rect) {
    SDL_SetWindowSize(window.get(), rect.Width, rect.Height);
    SDL_SetWindowPosition(window.get(), rect.X, rect.Y);
}

// The window manager's frame where the system tells it; none where it cannot.
WindowFrame SdlWindow::Frame() const {
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window.get(), &frame.Top, &frame.Left, &frame.Bottom, &frame.Right) != 0) return {};
    return frame;
}

bool SdlWindow::IsMaximized() const { return (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MAXIMIZED) != 0; }

void SdlWindow::Resize(PixelSize wanted) {
    // Restored before Rect() is read, since the new shape is built around the current rectangle.
    // With no frame on a 1920 x 1040 display, 540 x 960 at (690, 40) turned to 960 x 540 keeps its
    // centre (960, 520) and lands at (480, 250).
    if (IsMaximized()) SDL_RestoreWindow(window.get());
    SetRect(ReshapeWindow(Rect(), wanted, UsableDisplays(), Frame()));
}

void SdlWindow::NotePlaceChanged() {
    Uint32 flags = SDL_GetWindowFlags(window.get());
    bool maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    // Rect() is the window's normal place only in this state. Otherwise none is passed, and the
    // memory keeps the last normal rectangle while still noting the maximised flag.
    bool normal = (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) == 0;
    memory.Changed(normal ? std::optional<WindowRect>(Rect()) : std::nullopt, maximized, SDL_GetTicks());
}

void SdlWindow::UpdateDensity(Screen& screen) {
    if (!reportDensity) return;
    // A failed lookup gives a negative index and counts as display 0, so it cannot match the
    // starting densityDisplay of -1 and the first call goes on to read a density.
    int display = std::max(0, SDL_GetWindowDisplayIndex(window.get()));
    if (display == densityDisplay) return;
    // Set before the reading, so a display whose density is unknown is logged once and not asked
    // again on every move.
    densityDisplay = display;
    float diagonal = 0, horizontal = 0;
    if (SDL_GetDisplayDPI(display, &diagonal, &horizontal, nullptr) != 0) {
        Log::Info("the display's density is not known (" + SdlError() + "); taking 96 dpi");
        diagonal = horizontal = 0;
    }
    screen.SetDpi(BelievableDpi(diagonal, horizontal));
}

void SdlWindow::SwapShape() {
    PixelSize size = WindowSize();
    Resize({size.Height, size.Width});
}

void SdlWindow::ApplyOrientation(ScreenOrientation orientation) {
    PixelSize size = WindowSize();
    bool wantPortrait =
        orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
    bool wantLandscape =
        orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
    // A square window suits both shapes, and an orientation that is neither portrait nor landscape
    // changes nothing. At 720 x 1280 a landscape request swaps the sides, while a portrait one
    // leaves them.
    if ((wantPortrait && size.Width > size.Height) || (wantLandscape && size.Height > size.Width)) SwapShape();
}

void SdlWindow::ConnectScreen(Screen& screen) {
    screen.OnOrientationRequest = [this](ScreenOrientation orientation) { ApplyOrientation(orientation); };
}

bool SdlWindow::IsMinimized() const { return (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MINIMIZED) != 0; }

PixelSize SdlWindow::WindowSize() const {
    PixelSize size;
    SDL_GetWindowSize(window.get(), &size.Width, &size.Height);
    return size;
}

PixelSize SdlWindow::DrawableSize() const {
    PixelSize size;
    if (SDL_Renderer* renderer = SDL_GetRenderer(window.get());
        renderer && SDL_GetRendererOutputSize(renderer, &size.Width, &size.Height) == 0) {
        return size;
    }
    // Used before a renderer exists or when its output size cannot be read.
    SDL_GetWindowSizeInPixels(window.get(), &size.Width, &size.Height);
    return size;
}

void SdlWindow::SyncSize(Engine& engine, Screen& screen) {
    UpdateDensity(screen);
    PixelSize size = DrawableSize();
    // A window without any area leaves the screen and engine at their last real size.
    if (size.Width <= 0 || size.Height <= 0) return;
    screen.SetSize(size.Width, size.Height);
    engine.SetScreenSize(size.Width, size.Height);
}

Vec2 SdlWindow::ToPixels(float windowX, float windowY) const {
    PixelSize units = WindowSize();
    PixelSize pixels = DrawableSize();
    // On a high-density display the two sizes differ: 720 units over 1440 pixels scale by 2, so x
    // = 100 becomes 200. A side of zero units scales by 1 instead of dividing by zero.
    float scaleX = units.Width > 0 ? static_cast<float>(pixels.Width) / static_cast<float>(units.Width) : 1;
    float scaleY = units.Height > 0 ? static_cast<float>(pixels.Height) / static_cast<float>(units.Height) : 1;
    return {windowX * scaleX, windowY * scaleY};
}

void SdlWindow::Pointer(Engine& engine, PointerPhase phase, Vec2 pixels, Uint32 timestamp) {
    if (phase == PointerPhase::Down) pointerHeld = true;
    if (phase == PointerPhase::Up) pointerHeld = false;
    // Kept for SetPaused, which may have to end the press here without an event of its own.
    lastPointer = pixels;
    lastPointerTime = timestamp;
    // SDL counts milliseconds and the queue is given seconds: 1500 becomes 1.5.
    engine.Input().QueuePointer(phase, pixels, static_cast<double>(timestamp) / 1000.0);
}

void SdlWindow::SetPaused(bool value, Engine& engine, SdlPumpResult& result) {
    // Losing focus and being minimised often come together; only the first one changes the state
    // and is reported.
    if (paused == value) return;
    paused = value;
    (value ? result.Paused : result.Resumed) = true;
    if (value && pointerHeld) {
        // The release would arrive elsewhere (or never); end the press where it was.
        fingerActive = false;
        Pointer(engine, PointerPhase::Up, lastPointer, lastPointerTime);
    }
}

SdlPumpResult SdlWindow::PumpEvents(Engine& engine, Screen& screen) {
    SdlPumpResult result;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, engine, screen, result);
    // Comes after the events, so a move handled in this call restarts the wait before the wait is
    // checked.
    memory.WriteIfSettled(SDL_GetTicks());
    return result;
}

void SdlWindow::HandleEvent(const SDL_Event& event, Engine& engine, Screen& screen, SdlPumpResult& result) {
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        memory.Write(); // before the game's save at quit flushes the store
        result.Quit = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: SetPaused(true, engine, result); break;
    case SDL_APP_DIDENTERFOREGROUND: SetPaused(false, engine, result); break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET: result.TexturesLost = true; break;

    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        // Sent for sizes the program sets as well as for the player's resizing, so SwapShape
        // reaches the screen and engine by this path too.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SyncSize(engine, screen);
            NotePlaceChanged();
            result.Resized = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            UpdateDensity(screen);
            NotePlaceChanged();
            break;
        case SDL_WINDOWEVENT_MAXIMIZED: NotePlaceChanged(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true, engine, result); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetPaused(false, engine, result); break;
        case SDL_WINDOWEVENT_RESTORED:
            NotePlaceChanged();
            SetPaused(false, engine, result);
            break;
        case SDL_WINDOWEVENT_EXPOSED: result.Exposed = true; break;
        default: break;
        }
        break;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        // While a finger leads, the mouse is ignored, so one pointer's release cannot end the
        // other's press.
        if (fingerActive) break;
        Pointer(engine, event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                event.button.timestamp);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || fingerActive) break;
        Pointer(engine, PointerPhase::Move,
                ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
                event.motion.timestamp);
        break;

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        PixelSize pixels = DrawableSize();
        // SDL gives finger positions as shares of the window from 0 to 1, so they scale by the
        // drawable size directly, without ToPixels: 0.5 across 1440 pixels is 720.
        Vec2 at = {event.tfinger.x * static_cast<float>(pixels.Width),
                   event.tfinger.y * static_cast<float>(pixels.Height)};
        if (event.type == SDL_FINGERDOWN) {
            if (fingerActive || pointerHeld) break; // a second finger (or the mouse) already leads
            fingerActive = true;
            activeFinger = event.tfinger.fingerId;
            Pointer(engine, PointerPhase::Down, at, event.tfinger.timestamp);
        } else if (fingerActive && event.tfinger.fingerId == activeFinger) {
            bool up = event.type == SDL_FINGERUP;
            // Frees the lead for the next finger down. Moves and lifts of fingers other than
            // activeFinger are dropped.
            if (up) fingerActive = false;
            Pointer(engine, up ? PointerPhase::Up : PointerPhase::Move, at, event.tfinger.timestamp);
        }
        break;
    }

    case SDL_KEYDOWN: {
        const SDL_Keysym& keysym = event.key.keysym;
        // Tested by scancode, ahead of GameKey, and queued as a back request; Escape goes through
        // GameKey as an ordinary key press.
        if (keysym.scancode == SDL_SCANCODE_AC_BACK) {
            if (!event.key.repeat) engine.Input().QueueBack();
        } else if (keysym.sym == SDLK_r && (keysym.mod & KMOD_CTRL)) {
            if (!event.key.repeat) SwapShape();
        } else if (std::optional<KeyPress> press = GameKey(keysym)) {
            // A held arrow or Tab keeps moving the focus; any other key acts once per press.
            const bool repeats = press->Code == Key::Left || press->Code == Key::Right || press->Code == Key::Up ||
                                 press->Code == Key::Down || press->Code == Key::Tab;
            if (!event.key.repeat || repeats) engine.Input().QueueKey(*press);
        }
        break;
    }
    default: break;
    }
}

} // namespace corvella
