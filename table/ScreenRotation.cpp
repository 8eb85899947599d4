/*
 * Turns the orientation setting into requests to the display, and the display's size changes into
 * the shared table orientation. The static operations reach the display through PlatformScreen,
 * which asks the one instance and starts its listening on the way. A locked setting fixes
 * Orientation in InitScreenSetting; with the automatic setting OnSizeChanged works it out. Both
 * routes store Orientation before they end in RaiseChange.
 */
#include "table/ScreenRotation.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Screen.h"
#include "persist/PermanentData.h"
#include "shell/ScreenRotateChange.h"

namespace corvella {

namespace {

OrientationSetting Setting() { return PermanentData::Instance().Orientation; }

bool IsPortrait(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
}
bool IsLandscape(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
}

} // namespace

ScreenRotation::ScreenRotation(Screen* watched) : screen(watched) {}

ScreenRotation::~ScreenRotation() { StopListening(); }

void ScreenRotation::OnDestroy() { StopListening(); }

void ScreenRotation::Update(float) { Listen(); }

void ScreenRotation::Listen() {
    // Zero means not listening, so the call from every frame step registers once and then returns
    // here. While there is no node or no display, nothing is registered and the next frame tries
    // again.
    if (sizeListener != 0) return;
    if (!screen && GetNode()) screen = GetEngine().Platform().Display;
    if (!screen) return;
    sizeListener = screen->AddSizeListener([this](int width, int height) { OnSizeChanged(width, height); });
}

void ScreenRotation::StopListening() {
    // The listener holds this object's pointer, so it has to be gone before the object is.
    // Clearing the number lets OnDestroy and the destructor both come here with one removal.
    if (screen && sizeListener != 0) screen->RemoveSizeListener(sizeListener);
    sizeListener = 0;
}

Screen* ScreenRotation::PlatformScreen() {
    ScreenRotation* watcher = Instance();
    if (!watcher) return nullptr;
    watcher->Listen();
    return watcher->screen;
}

void ScreenRotation::RaiseChange() {
    OnScreenRotateChange.Invoke();
    ScreenRotateChange::Raise(Orientation);
}

void ScreenRotation::SetRotateStatus(OrientationSetting setting) {
    Screen* display = PlatformScreen();
    if (!display) return;
    switch (setting) {
    // The first two flags admit the portraits, the last two the landscapes.
    case OrientationSetting::Automatic: display->SetAutoRotation(true, true, true, true); break;
    case OrientationSetting::Portrait: display->SetAutoRotation(true, true, false, false); break;
    case OrientationSetting::Landscape: display->SetAutoRotation(false, false, true, true); break;
    default: break;
    }
}

void ScreenRotation::InitScreenSetting() {
    Screen* display = PlatformScreen();
    // Orientation is set before the screen is asked to turn: a backend that reshapes at once
    // delivers the size change inside the request, and that change must find the table
    // orientation already decided, or it would announce it a second time.
    switch (Setting()) {
    case OrientationSetting::Automatic:
        if (display) display->RequestOrientation(ScreenOrientation::AutoRotation);
        SetRotateStatus(OrientationSetting::Automatic);
        break;
    case OrientationSetting::Portrait:
        SetRotateStatus(OrientationSetting::Portrait);
        Orientation = TableOrientation::Portrait;
        // PortraitUpsideDown already counts as portrait, so a screen held that way is left as it
        // is.
        if (display && !IsPortrait(display->Orientation())) display->RequestOrientation(ScreenOrientation::Portrait);
        // Raised even when Orientation already held this value or there is no display.
        RaiseChange();
        break;
    case OrientationSetting::Landscape:
        Orientation = TableOrientation::LandscapeLeft;
        if (display && !IsLandscape(display->Orientation()))
            display->RequestOrientation(ScreenOrientation::LandscapeLeft);
        SetRotateStatus(OrientationSetting::Landscape);
        RaiseChange();
        break;
    default: break;
    }
}

void ScreenRotation::InitAutoRotate() {
    SetRotateStatus(Setting());
    if (Screen* display = PlatformScreen()) display->RequestOrientation(ScreenOrientation::AutoRotation);
}

void ScreenRotation::ScreenAutoRotateSetting(bool all) {
    if (Setting() != OrientationSetting::Automatic) return;
    Screen* display = PlatformScreen();
    if (display) display->RequestOrientation(ScreenOrientation::AutoRotation);
    if (all) {
        SetRotateStatus(OrientationSetting::Automatic);
    } else if (display) {
        // Narrows to the family, not to a single orientation: a screen in LandscapeRight may still
        // turn to LandscapeLeft.
        SetRotateStatus(IsPortrait(display->Orientation()) ? OrientationSetting::Portrait
                                                           : OrientationSetting::Landscape);
    }
}

void ScreenRotation::OnSizeChanged(int width, int height) {
    if (!CheckRotate || !screen) return;
    // Platforms that answer with the requested mode instead of the real one say nothing
    // about the table.
    if (screen->Orientation() == ScreenOrientation::AutoRotation) return;
    TableOrientation orientation = currentOrientation;
    switch (Setting()) {
    case OrientationSetting::Automatic:
        // 1280 by 720 gives LandscapeLeft; 720 by 1280 gives Portrait, and so does a square, as
        // the comparison is strict.
        orientation = width > height ? TableOrientation::LandscapeLeft : TableOrientation::Portrait;
        currentOrientation = orientation;
        break;
    case OrientationSetting::Portrait: orientation = TableOrientation::Portrait; break;
    case OrientationSetting::Landscape: orientation = TableOrientation::LandscapeLeft; break;
    default: break;
    }
    // A resize within one shape, such as 1280 by 720 to 1600 by 900, ends here without an event.
    if (orientation == Orientation) return;
    Orientation = orientation;
    RaiseChange();
}

} // namespace corvella
