/*
 * Turns names such as "ctrl+Shift+F5" into a KeyPress and back. Parsing strips modifiers from the
 * front, then searches the name tables for what remains; printing indexes the same tables. Both
 * directions need the Key enum to run without gaps in the tables' order: named keys from 0, then
 * function keys, letters and digits.
 */
#include "engine/KeyPress.h"

#include <array>
#include <cctype>

namespace corvella {

namespace {

// An entry's position is its Key value, so a key added or moved in the enum needs the same change
// here.
constexpr std::array<std::string_view, 14> NamedKeys = {"Left",  "Right",  "Up",     "Down",      "Tab",
                                                        "Space", "Return", "Escape", "Backspace", "Delete",
                                                        "Home",  "End",    "PageUp", "PageDown"};
constexpr std::array<std::string_view, 12> FunctionKeys = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                           "F7", "F8", "F9", "F10", "F11", "F12"};
constexpr std::array<std::string_view, 26> Letters = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                      "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr std::array<std::string_view, 10> Digits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// Each block's first value is the offset between table index and Key: "F5" sits at index 4, so it
// becomes F1 + 4.
constexpr auto FirstFunctionKey = static_cast<int>(Key::F1);
constexpr auto FirstLetter = static_cast<int>(Key::A);
constexpr auto FirstDigit = static_cast<int>(Key::Digit0);

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::optional<Key> KeyFromName(std::string_view name) {
    // These short forms are understood when parsing but never printed; KeyName gives "Return" and
    // "Escape".
    if (SameLetters(name, "Enter")) return Key::Return;
    if (SameLetters(name, "Esc")) return Key::Escape;
    for (size_t i = 0; i < NamedKeys.size(); ++i)
        if (SameLetters(name, NamedKeys[i])) return static_cast<Key>(i);
    for (size_t i = 0; i < FunctionKeys.size(); ++i)
        if (SameLetters(name, FunctionKeys[i])) return static_cast<Key>(FirstFunctionKey + static_cast<int>(i));
    for (size_t i = 0; i < Letters.size(); ++i)
        if (SameLetters(name, Letters[i])) return static_cast<Key>(FirstLetter + static_cast<int>(i));
    for (size_t i = 0; i < Digits.size(); ++i)
        if (name == Digits[i]) return static_cast<Key>(FirstDigit + static_cast<int>(i));
    return std::nullopt;
}

} // namespace

// "Cmd+shift+a" gives Ctrl, Shift and the key A. Case is ignored and a repeated modifier is
// harmless, but spaces are not trimmed, so "Ctrl + A" is refused.
std::optional<KeyPress> KeyPressFromName(std::string_view name) {
    KeyPress press;
    // Every part before the last "+" is a modifier; a lone "+" is no key of ours.
    for (size_t plus = name.find('+'); plus != std::string_view::npos; plus = name.find('+')) {
        std::string_view modifier = name.substr(0, plus);
        if (SameLetters(modifier, "Ctrl") || SameLetters(modifier, "Control") || SameLetters(modifier, "Cmd"))
            press.Ctrl = true;
        else if (SameLetters(modifier, "Shift")) press.Shift = true;
        else if (SameLetters(modifier, "Alt")) press.Alt = true;
        else return std::nullopt;
        name.remove_prefix(plus + 1);
    }
    // After a trailing "+", as in "Ctrl+", the name left is empty, matches no table and yields
    // nullopt.
    std::optional<Key> key = KeyFromName(name);
    if (!key) return std::nullopt;
    press.Code = *key;
    return press;
}

// The tests must stay in ascending order, since each relies on the earlier blocks being ruled out.
// The key must be one the tables cover: the index is not checked.
std::string_view KeyName(Key key) {
    const auto index = static_cast<int>(key);
    if (index < FirstFunctionKey) return NamedKeys[static_cast<size_t>(index)];
    if (index < FirstLetter) return FunctionKeys[static_cast<size_t>(index - FirstFunctionKey)];
    if (index < FirstDigit) return Letters[static_cast<size_t>(index - FirstLetter)];
    return Digits[static_cast<size_t>(index - FirstDigit)];
}

// Modifiers come out in a fixed order, so equal presses give equal text, which KeyPressFromName
// reads back to the same press.
std::string KeyPressName(const KeyPress& press) {
    std::string name;
    if (press.Ctrl) name += "Ctrl+";
    if (press.Alt) name += "Alt+";
    if (press.Shift) name += "Shift+";
    name += KeyName(press.Code);
    return name;
}

} // namespace corvella
