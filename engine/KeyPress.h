#pragma once
// One press of a keyboard key, as the game sees it: the key and the modifiers held with it.
// Backends translate their key events into these; scripts name them ("Space", "Ctrl+Z",
// "Shift+Tab"). Only the keys a player may reasonably press have a name; the others never
// reach the engine.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvella {

// clang-format off
enum class Key : uint8_t {
    Left, Right, Up, Down, Tab, Space, Return, Escape, Backspace, Delete, Home, End, PageUp, PageDown,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
};
// clang-format on

struct KeyPress {
    Key Code = Key::Space;
    bool Ctrl = false; // Control (or Command on a Mac keyboard)
    bool Shift = false;
    bool Alt = false;

    bool operator==(const KeyPress&) const = default;
};

// The press a name stands for: modifiers joined by "+" before the key ("Ctrl+Shift+Z"), key
// names as the automation writes them ("Space", "Return", "Left", "Z", "F2", "7"); "Enter"
// is Return. Letters and modifiers read in any case; none for a name it does not know.
std::optional<KeyPress> KeyPressFromName(std::string_view name);
// The name of a key alone ("PageUp", "Z", "7").
std::string_view KeyName(Key key);
// The press written back as a name ("Ctrl+Z").
std::string KeyPressName(const KeyPress& press);

} // namespace corvella
