/*
 * Holds the window's latest normal rectangle and maximised flag until they are written to the
 * store; a set changedAt means a change is still waiting.
 */
#include "backends/sdl/WindowMemory.h"

#include "engine/Prefs.h"

namespace corvella {

WindowMemory::WindowMemory(Prefs* prefs) : store(prefs) {}

std::string WindowMemory::RememberedRect() const {
    if (!store) return {};
    return store->Read(RectKey).value_or("");
}

bool WindowMemory::RememberedMaximized() const { return store && store->Read(MaximizedKey).value_or("") == "1"; }

void WindowMemory::Changed(std::optional<WindowRect> normal, bool nowMaximized, uint32_t nowMs) {
    if (normal) rect = normal;
    maximized = nowMaximized;
    changedAt = nowMs;
}

void WindowMemory::Opened(WindowRect normal, bool nowMaximized) {
    rect = normal;
    maximized = nowMaximized;
}

void WindowMemory::WriteIfSettled(uint32_t nowMs) {
    // Each change restarts the wait: one at 1000 ms is written from 1500 ms on. Unsigned
    // subtraction keeps the difference right when the clock wraps.
    if (changedAt && nowMs - *changedAt >= SettleMs) Write();
}

void WindowMemory::Write() {
    // Ends the wait even without a store, so WriteIfSettled does not call again until the next
    // change.
    changedAt.reset();
    if (!store || !rect) return;
    // Only what differs: an unchanged key is not made dirty for the next flush.
    std::string rectText = WindowRectText(*rect);
    if (store->Read(RectKey) != rectText) store->Write(RectKey, rectText);
    std::string maximizedText = maximized ? "1" : "0";
    if (store->Read(MaximizedKey) != maximizedText) store->Write(MaximizedKey, maximizedText);
}

} // namespace corvella
