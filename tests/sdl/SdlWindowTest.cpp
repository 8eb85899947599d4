// Runs on SDL's dummy video driver (no display): a window exists, events are pushed by hand.

#include "CountingPrefs.h"
#include "SdlTestSupport.h"

#include "backends/sdl/SdlWindow.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/KeyPress.h"
#include "engine/Node.h"
#include "engine/Screen.h"

namespace corvella::testing {
namespace {

// Drives a real SDL window on the dummy driver and checks what reaches the engine, the screen and
// the preference store. The fixture starts SDL, opens the window and makes the renderer in that
// order, then passes the window's size on to the engine and the screen. Input tests build an SDL
// event by hand, hand it to the window and run an engine frame before they read the input. Pause,
// resume, quit and resize are read from the pump's result instead. Tests about opening replace the
// fixture's window with one made from their own options.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip and the ASSERT lines below all return from SetUp at once, and gtest then leaves
        // out the test body, so no test runs with a null window or renderer.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"); !driver || std::string(driver) != "dummy")
            GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
        std::string error;
        subsystems = SdlSubsystems::Start(SdlMode::Windowed, error);
        ASSERT_TRUE(subsystems) << error;
        window = SdlWindow::Create({}, error);
        ASSERT_TRUE(window) << error;
        renderer = SdlRenderer::ForWindow(window->Native(), {}, error);
        ASSERT_TRUE(renderer) << error;
        window->SyncSize(engine, screen);
        window->ConnectScreen(screen);
        // Opening a window can queue events of its own, such as shown or focus gained. Dropping
        // them keeps the first Push from returning a result that mixes them with the event under
        // test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // SDL_PushEvent puts a copy on the queue and the pump then handles it. The result speaks for
    // this one pump, so an event that follows from the pushed one may need another PumpEvents
    // call.
    SdlPumpResult Push(SDL_Event event) {
        SDL_PushEvent(&event);
        return window->PumpEvents(engine, screen);
    }
    static SDL_Event WindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        return event;
    }
    // SDL_Event is a union, so the member filled must be the one that matches the type.
    // SDL_TOUCH_MOUSEID as which marks a mouse event that SDL made from a touch; the default 0
    // does not.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.which = which;
        } else {
            event.button.x = x;
            event.button.y = y;
            event.button.which = which;
            event.button.button = SDL_BUTTON_LEFT;
        }
        return event;
    }
    // Positions are fractions of the window from 0 to 1, not pixels. A press and its release must
    // carry the same touch and finger ids to count as one finger, which the defaults ensure.
    static SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID touch = 1, SDL_FingerID finger = 7) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.touchId = touch;
        event.tfinger.fingerId = finger;
        return event;
    }
    // The scancode is the key's place on the keyboard, sym its meaning in the layout, so a test
    // can set the two apart. Zeroing the event leaves repeat at 0, a fresh press.
    static SDL_Event Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        return event;
    }

    // Members are destroyed from last to first: the renderer goes before the window it draws in,
    // and both go before the SDL subsystems they run on.
    std::unique_ptr<SdlSubsystems> subsystems;
    Screen screen;
    Services services;
    Engine engine{services};
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SdlWindowTest, OpensPortraitAndFitsTheDesktop) {
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    PixelSize size = window->WindowSize();
    EXPECT_LE(size.Width, usable.w);
    EXPECT_LE(size.Height, usable.h);
    // 720 / 1280 is 0.5625; the tolerance allows for sides rounded to whole units when the window
    // is fitted to the desktop.
    EXPECT_NEAR(static_cast<double>(size.Width) / size.Height, 720.0 / 1280.0, 0.01);
    EXPECT_EQ(renderer->OutputSize(), window->DrawableSize());
    EXPECT_EQ(screen.Width(), window->DrawableSize().Width);
    EXPECT_EQ(engine.GetCanvas().ScreenHeight(), window->DrawableSize().Height);
}

TEST_F(SdlWindowTest, MouseAndOneFingerMakeOnePointerStream) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    engine.Frame(0.016);
    EXPECT_TRUE(engine.Input().PointerHeld());
    EXPECT_EQ(engine.Input().PointerPosition(), (Vec2{10, 20})); // dummy windows have one pixel per unit

    // Mouse events SDL made from a touch are ignored; the finger events carry that touch.
    Push(Mouse(SDL_MOUSEMOTION, 50, 60, SDL_TOUCH_MOUSEID));
    // Were this release taken as real, the press at (10, 20) would end and PointerHeld would be
    // false after the next frame.
    Push(Mouse(SDL_MOUSEBUTTONUP, 50, 60, SDL_TOUCH_MOUSEID));
    engine.Frame(0.016);
    EXPECT_TRUE(engine.Input().PointerHeld());
    EXPECT_EQ(engine.Input().PointerPosition(), (Vec2{10, 20}));
    Push(Mouse(SDL_MOUSEBUTTONUP, 12, 22));
    engine.Frame(0.016);
    EXPECT_FALSE(engine.Input().PointerHeld());

    // Finger fractions are scaled by the drawable size: 0.5 across a drawable 400 pixels wide
    // becomes x = 200.
    PixelSize pixels = window->DrawableSize();
    Push(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 1, 8));                 // a second finger is ignored
    Push(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, SDL_MOUSE_TOUCHID, 0)); // made from the mouse
    engine.Frame(0.016);
    EXPECT_TRUE(engine.Input().PointerHeld());
    EXPECT_EQ(engine.Input().PointerPosition(),
              (Vec2{0.5f * static_cast<float>(pixels.Width), 0.25f * static_cast<float>(pixels.Height)}));
    // Finger 8 never became the pointer, so lifting it must not end the press that finger 7 still
    // holds.
    Push(Finger(SDL_FINGERUP, 0.9f, 0.9f, 1, 8));
    engine.Frame(0.016);
    EXPECT_TRUE(engine.Input().PointerHeld());
    Push(Finger(SDL_FINGERUP, 0.5f, 0.5f));
    engine.Frame(0.016);
    EXPECT_FALSE(engine.Input().PointerHeld());
}

// Notes the time of every press and click that reaches its node.
class TimeRecorder final : public Component {
public:
    PointerMask Handles() const override { return PointerKind::Down | PointerKind::Click; }
    void OnPointerDown(const PointerEvent& event) override { Downs.push_back(event.Time); }
    void OnClick(const PointerEvent& event) override { Clicks.push_back(event.Time); }
    std::vector<double> Downs;
    std::vector<double> Clicks;
};

TEST_F(SdlWindowTest, PointerEventsCarryTheTimeOfTheirSdlEvent) {
    Node* target = engine.Root().AddChild("Target");
    // Anchored to both corners of its parent, the target lies under the mouse at (10, 20) as well
    // as under the finger in the middle.
    target->AnchorMin = {0, 0};
    target->AnchorMax = {1, 1};
    target->AddComponent<Image>();
    auto* recorder = target->AddComponent<TimeRecorder>();

    // All four reach the engine in one frame, each with its own time.
    SdlPumpResult ignored;
    // Goes round the queue on purpose: SDL_PushEvent stamps an event with the current tick count,
    // which would overwrite the time set here.
    auto send = [&](SDL_Event event, Uint32 milliseconds) {
        event.common.timestamp = milliseconds;
        window->HandleEvent(event, engine, screen, ignored);
    };
    send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), 4000);
    send(Mouse(SDL_MOUSEBUTTONUP, 10, 20), 4120);
    send(Finger(SDL_FINGERDOWN, 0.5f, 0.5f), 9000);
    send(Finger(SDL_FINGERUP, 0.5f, 0.5f), 9250);
    engine.Frame(1.0);
    EXPECT_EQ(recorder->Downs, (std::vector<double>{4.0, 9.0}));
    // A click takes the time of the release that completes it: 4120 ms becomes 4.12 s, not the 4.0
    // of its press. The frame length of 1.0 plays no part.
    EXPECT_EQ(recorder->Clicks, (std::vector<double>{4.12, 9.25}));
}

TEST_F(SdlWindowTest, BackKeysAndQuit) {
    for (SDL_Scancode back : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        Push(Key(back, SDL_GetKeyFromScancode(back)));
        engine.Frame(0.016);
        EXPECT_TRUE(engine.Input().BackPressed()) << back;
        // Back lasts a single frame. A second frame without a new event must clear it, or one key
        // press would count twice.
        engine.Frame(0.016);
        EXPECT_FALSE(engine.Input().BackPressed());
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(Push(quit).Quit);
}

TEST_F(SdlWindowTest, KeysReachTheGameByTheirMeaningAndOnlyArrowsAndTabRepeat) {
    // Left Ctrl and right Shift lose their side in the expected names, and the keypad's Enter
    // becomes Return.
    Push(Key(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL));
    Push(Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER));
    Push(Key(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_RSHIFT));
    Push(Key(SDL_SCANCODE_Q, SDLK_a));                     // an AZERTY keyboard's A
    Push(Key(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN)); // no key of the game's
    SDL_Event held = Key(SDL_SCANCODE_LEFT, SDLK_LEFT);
    // SDL sets repeat on the events of a key that stays down. The arrow still gets through, while
    // the repeated D further down is dropped and is missing from the expected names.
    held.key.repeat = 1;
    Push(held);
    SDL_Event heldLetter = Key(SDL_SCANCODE_D, SDLK_d);
    heldLetter.key.repeat = 1;
    Push(heldLetter);
    engine.Frame(0.016);
    std::vector<std::string> names;
    for (const KeyPress& press : engine.Input().KeysThisFrame()) names.push_back(KeyPressName(press));
    EXPECT_EQ(names, (std::vector<std::string>{"Ctrl+Z", "Return", "Shift+Tab", "A", "Left"}));
    EXPECT_FALSE(engine.Input().BackPressed());
}

TEST_F(SdlWindowTest, PauseAndResumeAreReportedOncePerChange) {
    // Losing focus, minimising and entering the background lead to one paused state. Only the
    // event that changes it is reported, so the two after this one return Paused false, and of the
    // two that end the pause only the first returns Resumed.
    SdlPumpResult lost = Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(lost.Paused);
    EXPECT_FALSE(Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)).Paused);
    SDL_Event background{};
    background.type = SDL_APP_DIDENTERBACKGROUND;
    EXPECT_FALSE(Push(background).Paused);
    SdlPumpResult restored = Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(restored.Resumed);
    EXPECT_FALSE(restored.Paused);
    EXPECT_FALSE(Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)).Resumed);
    EXPECT_FALSE(window->IsPaused());

    // A press held when the game pauses is released where it was.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 30, 40));
    // No mouse-up is pushed after this, so the loss of focus alone has to end the press; otherwise
    // the pointer would stay held after the pause.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    engine.Frame(0.016);
    EXPECT_FALSE(engine.Input().PointerHeld());
}

TEST_F(SdlWindowTest, CtrlRAndOrientationRequestsReshapeTheWindow) {
    PixelSize portrait = window->WindowSize();
    Push(Key(SDL_SCANCODE_R, SDLK_r, KMOD_LCTRL));
    SdlPumpResult resized = window->PumpEvents(engine, screen); // the size change arrives as an event
    PixelSize landscape = window->WindowSize();
    EXPECT_GT(landscape.Width, landscape.Height);
    EXPECT_EQ(landscape.Width, portrait.Height);
    EXPECT_TRUE(resized.Resized);
    EXPECT_EQ(screen.Width(), window->DrawableSize().Width);
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(engine.GetCanvas().ScreenWidth(), screen.Width());

    screen.RequestOrientation(ScreenOrientation::LandscapeRight); // already landscape
    EXPECT_EQ(window->WindowSize(), landscape);
    screen.RequestOrientation(ScreenOrientation::Portrait);
    // The screen learns its new shape from the size event, so the queue must be pumped before
    // Orientation is checked.
    window->PumpEvents(engine, screen);
    EXPECT_EQ(window->WindowSize(), portrait);
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::Portrait);
    Push(Key(SDL_SCANCODE_R, SDLK_r)); // without Ctrl: nothing
    EXPECT_EQ(window->WindowSize(), portrait);
}

// A player's window: opened where the store says, and its place written when the desktop
// closes it (before the game's save flushes the store); a move alone writes nothing at once.
TEST_F(SdlWindowTest, ComesBackWhereItWasAndRemembersItselfAtQuit) {
    // The renderer draws in the old window, so it goes first. Resetting the window as well closes
    // it before the next one is created; a plain assignment would close it only afterwards.
    renderer.reset();
    window.reset();
    CountingPrefs store;
    store.values[WindowMemory::RectKey] = "40,30,300,500";
    SdlWindowOptions options;
    options.ScreenShaped = true;
    options.Store = &store;
    std::string error;
    window = SdlWindow::Create(options, error);
    ASSERT_TRUE(window) << error;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->Native(), &x, &y);
    EXPECT_EQ(WindowRectText({x, y, window->WindowSize().Width, window->WindowSize().Height}), "40,30,300,500");

    SDL_SetWindowPosition(window->Native(), 60, 70);
    Push(WindowEvent(SDL_WINDOWEVENT_MOVED));
    EXPECT_EQ(store.writes, 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(Push(quit).Quit);
    // Only the position differs from what was stored at the start: the move changed 40,30 to 60,70
    // and left the size at 300 by 500.
    EXPECT_EQ(store.values[WindowMemory::RectKey], "60,70,300,500");
    EXPECT_EQ(store.values[WindowMemory::MaximizedKey], "0");
    EXPECT_EQ(store.flushes, 0);
}

// Nothing remembered: the desktop's shape; a remembered place that is off the desktop is
// ignored; a window without a store reads and writes nothing.
TEST_F(SdlWindowTest, OpensInTheDesktopsShapeWhenNothingUsableIsRemembered) {
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    renderer.reset();
    for (const char* remembered : {"", "5000,5000,300,500", "garbage"}) {
        window.reset();
        CountingPrefs store;
        if (*remembered) store.values[WindowMemory::RectKey] = remembered;
        SdlWindowOptions options;
        options.ScreenShaped = true;
        options.Store = &store;
        std::string openError;
        window = SdlWindow::Create(options, openError);
        ASSERT_TRUE(window) << openError;
        PixelSize size = window->WindowSize();
        // The usable area decides which way the shape is turned: 1024 by 768 is wider than high,
        // so 16 / 9 is expected, about 1.78.
        EXPECT_NEAR(static_cast<double>(size.Width) / size.Height, usable.h >= usable.w ? 9.0 / 16 : 16.0 / 9, 0.01)
            << remembered;
        int x = 0, y = 0;
        SDL_GetWindowPosition(window->Native(), &x, &y);
        EXPECT_GE(x, usable.x) << remembered;
        EXPECT_GE(y, usable.y) << remembered;
        EXPECT_LE(x + size.Width, usable.x + usable.w) << remembered;
        EXPECT_LE(y + size.Height, usable.y + usable.h) << remembered;
    }
    window.reset();
    std::string error;
    window = SdlWindow::Create({}, error);
    ASSERT_TRUE(window) << error;
    window->RememberPlace(); // no store: nothing to write to, nothing breaks
}

// The dummy display reports no density: the desktop's customary figure; a window told not
// to report leaves the screen's (a script's --dpi) alone.
TEST_F(SdlWindowTest, GivesTheScreenTheDisplaysDensityUnlessToldNotTo) {
    float diagonal = 0, horizontal = 0;
    // SDL_GetDisplayDPI returns 0 on success. Asking SDL here as well lets the test hold both on a
    // driver that reports a density and on one that does not.
    const bool known = SDL_GetDisplayDPI(0, &diagonal, &horizontal, nullptr) == 0;
    for (bool report : {true, false}) {
        renderer.reset();
        window.reset();
        SdlWindowOptions options;
        options.ReportDensity = report;
        std::string error;
        window = SdlWindow::Create(options, error);
        ASSERT_TRUE(window) << error;
        Screen fresh;
        // A marker value: if it is still 123 after SyncSize, the window left the density alone.
        fresh.SetDpi(123);
        window->SyncSize(engine, fresh);
        if (!report) {
            EXPECT_FLOAT_EQ(fresh.Dpi(), 123);
        } else if (!known) {
            EXPECT_FLOAT_EQ(fresh.Dpi(), 96);
        } else {
            EXPECT_FLOAT_EQ(fresh.Dpi(), BelievableDpi(diagonal, horizontal));
        }
    }
}

} // namespace
} // namespace corvella::testing
