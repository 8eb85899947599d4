#pragma once
// The shell's orientation-change event. Whoever watches the table orientation (the table's
// ScreenRotation) calls Raise() with the new orientation; shown panels subscribe to re-fit
// themselves. Kept in the shell so panels need nothing from the table.
//
// Orientation values are the table orientation's: above 2 is landscape (3 left, 4 right),
// otherwise portrait. Before any Raise(), Orientation() is 0 and panels go by the screen's shape.
// The subscribers and the orientation are a part of the run's context.

#include <functional>
#include <vector>

namespace corvella {

class ScreenRotateChange {
public:
    using Handler = std::function<void()>;

    // Returns a handle for Unsubscribe (never 0).
    static int Subscribe(Handler handler);
    static void Unsubscribe(int handle);
    // Records the orientation and calls every subscriber; a subscriber may subscribe or
    // unsubscribe during the call (a newly added one is not called this time).
    static void Raise(int orientation);
    static int Orientation();
    static size_t SubscriberCount();
};

} // namespace corvella
