#pragma once
// The standard Penner easing set. Every function maps 0 to 0 and 1 to 1; Back and
// Elastic overshoot in between.

#include <optional>
#include <string_view>

namespace corvella {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease DefaultEase = Ease::OutQuad;

// t in [0, 1] (clamped); returns the eased progress.
float Evaluate(Ease ease, float t);
// "OutQuad" → Ease::OutQuad; empty for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

} // namespace corvella
