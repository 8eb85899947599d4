#pragma once
// The desktop window's place, remembered in the preferences store between runs under keys of
// its own: its rectangle as it is when neither maximised nor minimised ("x,y,w,h", which also
// tells its orientation) and whether it was maximised. A move or resize is written once the
// window has stood still a moment, or at quit; the store itself is flushed with the game's
// data (at pause and quit), never for a move.

#include "backends/sdl/WindowPlacement.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvella {

class Prefs;

class WindowMemory {
public:
    static constexpr const char* RectKey = "Window.Rect";
    static constexpr const char* MaximizedKey = "Window.Maximized";
    static constexpr uint32_t SettleMs = 500; // a drag sends a stream of moves; write after it

    // With no store nothing is read or written.
    explicit WindowMemory(Prefs* prefs);

    std::string RememberedRect() const; // as stored, unchecked; empty when there is none
    bool RememberedMaximized() const;

    // The window's state now: `normal` is where it stands when not maximised (absent while
    // maximised or minimised, when the last one is kept). Starts the wait to settle.
    void Changed(std::optional<WindowRect> normal, bool maximized, uint32_t nowMs);
    // The state at start: known, but nothing to write yet.
    void Opened(WindowRect normal, bool maximized);
    // Writes the last change once the window has been still for SettleMs.
    void WriteIfSettled(uint32_t nowMs);
    // Writes what differs from the store now (at quit).
    void Write();

private:
    Prefs* store;
    std::optional<WindowRect> rect;
    bool maximized = false;
    std::optional<uint32_t> changedAt;
};

} // namespace corvella
