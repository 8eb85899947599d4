#include "backends/sdl/SdlWindow.h"

#include "base/Log.h"
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace corvella {

namespace {

// The room a window of this display may take, less its frame.
PixelSize RoomOnDisplay(SDL_Window* window) {
    int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        Log::Warning("cannot read the desktop's usable size: " + SdlError());
        return {0, 0};
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    return {usable.w - left - right, usable.h - top - bottom};
}

// wanted, shrunk to fit room with its shape kept.
PixelSize FitInside(PixelSize wanted, PixelSize room) {
    if (room.Width <= 0 || room.Height <= 0 || wanted.Width <= 0 || wanted.Height <= 0) return wanted;
    double scale = std::min(
        {1.0, static_cast<double>(room.Width) / wanted.Width, static_cast<double>(room.Height) / wanted.Height});
    return {std::max(1, static_cast<int>(std::floor(wanted.Width * scale))),
            std::max(1, static_cast<int>(std::floor(wanted.Height * scale)))};
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const SdlWindowOptions& options, std::string& error) {
    // Made hidden first: the frame's size is only known once the window exists.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    WindowHandle window(SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         options.Size.Width, options.Size.Height, flags));
    if (!window) {
        error = "cannot open a window: " + SdlError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> made(new SdlWindow(std::move(window)));
    made->Resize(options.Size);
    SDL_ShowWindow(made->Native());
    return made;
}

void SdlWindow::Resize(PixelSize wanted) {
    PixelSize fitted = FitInside(wanted, RoomOnDisplay(window.get()));
    SDL_SetWindowSize(window.get(), fitted.Width, fitted.Height);
    int display = std::max(0, SDL_GetWindowDisplayIndex(window.get()));
    SDL_SetWindowPosition(window.get(), static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                          static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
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
    SDL_GetWindowSizeInPixels(window.get(), &size.Width, &size.Height);
    return size;
}

void SdlWindow::SyncSize(Engine& engine, Screen& screen) const {
    PixelSize size = DrawableSize();
    if (size.Width <= 0 || size.Height <= 0) return;
    screen.SetSize(size.Width, size.Height);
    engine.SetScreenSize(size.Width, size.Height);
}

Vec2 SdlWindow::ToPixels(float windowX, float windowY) const {
    PixelSize units = WindowSize();
    PixelSize pixels = DrawableSize();
    float scaleX = units.Width > 0 ? static_cast<float>(pixels.Width) / static_cast<float>(units.Width) : 1;
    float scaleY = units.Height > 0 ? static_cast<float>(pixels.Height) / static_cast<float>(units.Height) : 1;
    return {windowX * scaleX, windowY * scaleY};
}

void SdlWindow::Pointer(Engine& engine, PointerPhase phase, Vec2 pixels, Uint32 timestamp) {
    if (phase == PointerPhase::Down) pointerHeld = true;
    if (phase == PointerPhase::Up) pointerHeld = false;
    lastPointer = pixels;
    lastPointerTime = timestamp;
    engine.Input().QueuePointer(phase, pixels, static_cast<double>(timestamp) / 1000.0);
}

void SdlWindow::SetPaused(bool value, Engine& engine, SdlPumpResult& result) {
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
    return result;
}

void SdlWindow::HandleEvent(const SDL_Event& event, Engine& engine, Screen& screen, SdlPumpResult& result) {
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: result.Quit = true; break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: SetPaused(true, engine, result); break;
    case SDL_APP_DIDENTERFOREGROUND: SetPaused(false, engine, result); break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET: result.TexturesLost = true; break;

    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SyncSize(engine, screen);
            result.Resized = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true, engine, result); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: SetPaused(false, engine, result); break;
        case SDL_WINDOWEVENT_EXPOSED: result.Exposed = true; break;
        default: break;
        }
        break;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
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
        Vec2 at = {event.tfinger.x * static_cast<float>(pixels.Width),
                   event.tfinger.y * static_cast<float>(pixels.Height)};
        if (event.type == SDL_FINGERDOWN) {
            if (fingerActive || pointerHeld) break; // a second finger (or the mouse) already leads
            fingerActive = true;
            activeFinger = event.tfinger.fingerId;
            Pointer(engine, PointerPhase::Down, at, event.tfinger.timestamp);
        } else if (fingerActive && event.tfinger.fingerId == activeFinger) {
            bool up = event.type == SDL_FINGERUP;
            if (up) fingerActive = false;
            Pointer(engine, up ? PointerPhase::Up : PointerPhase::Move, at, event.tfinger.timestamp);
        }
        break;
    }

    case SDL_KEYDOWN:
        if (event.key.repeat) break;
        if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
            engine.Input().QueueBack();
        } else if (event.key.keysym.sym == SDLK_r && (event.key.keysym.mod & KMOD_CTRL)) {
            SwapShape();
        }
        break;
    default: break;
    }
}

} // namespace corvella
