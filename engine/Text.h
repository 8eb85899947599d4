#pragma once
// A line (or a few lines) of text drawn inside its node's rect.

#include "engine/Component.h"

#include <string>

namespace corvella {

enum class TextAlign : uint8_t { Start, Center, End };

class Text final : public Component {
public:
    std::string Value;   // UTF-8, as shown; '\n' breaks lines
    float FontSize = 32; // layout units
    Color Tint = Color::White();
    TextAlign HorizontalAlign = TextAlign::Center;
    TextAlign VerticalAlign = TextAlign::Center;
    bool Bold = false;
    bool ShrinkToFit = false; // scale the font down so the text fits the rect
    // Shrinking texts of one row share one size: those with the same group name in one
    // template instance are all drawn at the smallest size any of them needs to fit. Empty:
    // the text shrinks alone.
    std::string ShrinkGroup;
    uint64_t ShrinkScope = 0;     // the NodeId of the template instance the group belongs to
    std::string LocalizationFile; // group and key of the localised text, when it has one
    std::string LocalizationKey;
};

} // namespace corvella
