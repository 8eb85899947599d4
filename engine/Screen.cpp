/*
 * Keeps the screen's size, safe area and rotation settings, and passes changes on: sizes go to the
 * listeners, orientation requests to the single hook.
 */
#include "engine/Screen.h"

#include <algorithm>

namespace corvella {

ScreenOrientation Screen::Orientation() const {
    // A square screen counts as Portrait.
    return width > height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::RequestOrientation(ScreenOrientation orientation) {
    requested = orientation;
    if (OnOrientationRequest) OnOrientationRequest(orientation);
}

void Screen::SetAutoRotation(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight) {
    autoRotation = {portrait, portraitUpsideDown, landscapeLeft, landscapeRight};
}

bool Screen::AutoRotationAllowed(ScreenOrientation orientation) const {
    // Portrait to LandscapeRight (1 to 4) map to 0 to 3; AutoRotation (5) gives 4 and is refused.
    int index = static_cast<int>(orientation) - 1;
    return index >= 0 && index < 4 && autoRotation[static_cast<size_t>(index)];
}

void Screen::SetSafeArea(SafeInsets insets) {
    // Listeners are not told of this change, so set it before SetSize if they read it.
    safeArea = {std::max(0, insets.Top), std::max(0, insets.Right), std::max(0, insets.Bottom),
                std::max(0, insets.Left)};
}

int Screen::AddSizeListener(SizeListener listener) {
    listeners.emplace_back(nextListener, std::move(listener));
    return nextListener++;
}

void Screen::RemoveSizeListener(int handle) {
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [handle](const auto& entry) { return entry.first == handle; }),
                    listeners.end());
}

void Screen::SetSize(int newWidth, int newHeight) {
    if (newWidth <= 0 || newHeight <= 0 || (newWidth == width && newHeight == height)) return;
    width = newWidth;
    height = newHeight;
    // A listener may add or remove listeners; walk a copy.
    auto snapshot = listeners;
    // A listener removed during the walk is still called this time; one added waits for the next
    // change.
    for (auto& entry : snapshot) entry.second(width, height);
}

} // namespace corvella
