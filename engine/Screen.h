#pragma once
// The screen (or window) the game is shown on: its size in pixels, its orientation, the
// orientation the game asks for, which orientations automatic rotation may turn to, and its
// density. Backends set the size and density; the game reads them and subscribes to changes.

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

// The part of the screen clear of a notch, rounded corners and a home indicator, as insets
// from each edge in pixels; all zero where the whole screen is usable.
struct SafeInsets {
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Left = 0;
    bool operator==(const SafeInsets&) const = default;
};

class Screen {
public:
    // Densities in dots per inch: a desktop's customary figure, and the range a believable
    // report (or a script's --dpi) falls in.
    static constexpr float DesktopDpi = 96;
    static constexpr float LowestDpi = 48;
    static constexpr float HighestDpi = 1000;

    int Width() const { return width; }
    int Height() const { return height; }
    // The orientation the screen is in, from its shape: LandscapeLeft when wider than tall.
    ScreenOrientation Orientation() const;
    // Dots per inch of the display the game is on (a phone's baseline is 160).
    float Dpi() const { return dpi; }
    void SetDpi(float value) { dpi = value; }
    ScreenOrientation RequestedOrientation() const { return requested; }
    void RequestOrientation(ScreenOrientation orientation);
    // Which of Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight auto-rotation
    // may turn to.
    void SetAutoRotation(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight);
    bool AutoRotationAllowed(ScreenOrientation orientation) const;

    const SafeInsets& SafeArea() const { return safeArea; }
    // Backends: the safe area for the size set next (or now); negative insets count as zero.
    void SetSafeArea(SafeInsets insets);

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
    float dpi = DesktopDpi;
    SafeInsets safeArea;
    ScreenOrientation requested = ScreenOrientation::AutoRotation;
    std::array<bool, 4> autoRotation = {true, true, true, true};
    std::vector<std::pair<int, SizeListener>> listeners;
    int nextListener = 1;
};

} // namespace corvella
