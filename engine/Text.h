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
    bool ShrinkToFit = false;     // scale the font down so the text fits the rect
    std::string LocalizationFile; // group and key of the localised text, when it has one
    std::string LocalizationKey;
};

} // namespace corvella
