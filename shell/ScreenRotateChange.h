#pragma once
// The shell's orientation-change event. Whoever watches the table orientation (the table's
// ScreenRotation) calls Raise() with the new orientation; shown panels subscribe to re-fit
// themselves. Kept in the shell so panels need nothing from the table.
//
// Before any Raise(), Orientation() is None and panels go by the screen's shape. The
// subscribers and the orientation are a part of the run's context.

#include <functional>
#include <vector>

namespace corvella {

// The table orientation: how the table and the panels are laid out. Its values mirror the
// screen's (engine/Screen.h's ScreenOrientation); None is before anything has set one.
enum class TableOrientation : int {
    None = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
};

// Both landscapes; None lays out as portrait.
constexpr bool IsLandscape(TableOrientation orientation) {
    return orientation == TableOrientation::LandscapeLeft || orientation == TableOrientation::LandscapeRight;
}

class ScreenRotateChange {
public:
    using Handler = std::function<void()>;

    // Returns a handle for Unsubscribe (never 0).
    static int Subscribe(Handler handler);
    static void Unsubscribe(int handle);
    // Records the orientation and calls every subscriber; a subscriber may subscribe or
    // unsubscribe during the call (a newly added one is not called this time).
    static void Raise(TableOrientation orientation);
    static TableOrientation Orientation();
    static size_t SubscriberCount();
};

} // namespace corvella
