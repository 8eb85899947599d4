#pragma once
// The screen (or window) the game is shown on: its size in pixels, its orientation, the
// orientation the game asks for and which orientations automatic rotation may turn to.
// Backends set the size; the game reads it and subscribes to changes.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace corvella {

enum class ScreenOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

class Screen {
public:
    int Width() const { return width; }
    int Height() const { return height; }
    // The orientation the screen is in, from its shape: LandscapeLeft when wider than tall.
    ScreenOrientation Orientation() const;
    ScreenOrientation RequestedOrientation() const { return requested; }
    void RequestOrientation(ScreenOrientation orientation);
    // Which of Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight auto-rotation
    // may turn to.
    void SetAutoRotation(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight);
    bool AutoRotationAllowed(ScreenOrientation orientation) const;

    using SizeListener = std::function<void(int width, int height)>;
    int AddSizeListener(SizeListener listener); // returns a handle for RemoveSizeListener
    void RemoveSizeListener(int handle);

    // Backends: the screen became this size (a resize or a rotation).
    void SetSize(int newWidth, int newHeight);
    // Backends: what to do when the game requests an orientation (desktop: reshape the window).
    std::function<void(ScreenOrientation)> OnOrientationRequest;

private:
    int width = 720;
    int height = 1280;
    ScreenOrientation requested = ScreenOrientation::AutoRotation;
    std::array<bool, 4> autoRotation = {true, true, true, true};
    std::vector<std::pair<int, SizeListener>> listeners;
    int nextListener = 1;
};

} // namespace corvella
