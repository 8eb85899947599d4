/*
 * Turns linear progress into eased progress, and converts curve values to and from their text
 * names. Evaluate settles NaN and everything at or beyond the two ends itself, then hands only
 * values strictly between 0 and 1 to Inner, which holds one formula per curve. The three bounce
 * curves are all built from OutBounce. Names is indexed by the numeric value of Ease, so both name
 * lookups rely on it listing the curves in the enum's order. Nothing is kept between calls.
 */
#include "base/Easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace corvella {
namespace {

// Computed in double and rounded once, so the float result carries no accumulated error.
constexpr double Pi = std::numbers::pi;
constexpr double BackOvershoot = 1.70158;
constexpr double BackInOutOvershoot = BackOvershoot * 1.525;
constexpr double ElasticPeriod = 2 * Pi / 3; // a 0.3 period over the unit interval
// The sine argument advances by 20 * x, so one wave takes 4.5 / 20 = 0.225 of the unit interval.
constexpr double ElasticInOutPeriod = 2 * Pi / 4.5;
// This is BounceSpan squared, which makes the first arc reach exactly 1 at x = 1 / BounceSpan.
// Changing one without the other opens gaps between the arcs.
constexpr double BounceStrength = 7.5625;
constexpr double BounceSpan = 2.75;

// Four parabolas that meet at height 1. Each later arc moves x to its own centre and adds its
// lowest height. For x = 0.5 the second arc applies: the offset is about -0.04545, its square
// times 7.5625 is 0.015625, and the result is 0.765625.
double OutBounce(double x) {
    if (x < 1 / BounceSpan) return BounceStrength * x * x;
    if (x < 2 / BounceSpan) {
        x -= 1.5 / BounceSpan;
        return BounceStrength * x * x + 0.75;
    }
    if (x < 2.5 / BounceSpan) {
        x -= 2.25 / BounceSpan;
        return BounceStrength * x * x + 0.9375;
    }
    x -= 2.625 / BounceSpan;
    return BounceStrength * x * x + 0.984375;
}

// The open interval (0, 1) only; the end points are exact in Evaluate.
double Inner(Ease ease, double x) {
    switch (ease) {
    case Ease::Linear: return x;
    case Ease::InQuad: return x * x;
    case Ease::OutQuad: return 1 - (1 - x) * (1 - x);
    // In the InOut curves each half covers half the range and both give 0.5 at the middle. Here x
    // = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
    case Ease::InOutQuad: return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2;
    case Ease::InCubic: return x * x * x;
    case Ease::OutCubic: return 1 - std::pow(1 - x, 3);
    case Ease::InOutCubic: return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2;
    case Ease::InQuart: return std::pow(x, 4);
    case Ease::OutQuart: return 1 - std::pow(1 - x, 4);
    case Ease::InOutQuart: return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(-2 * x + 2, 4) / 2;
    case Ease::InQuint: return std::pow(x, 5);
    case Ease::OutQuint: return 1 - std::pow(1 - x, 5);
    case Ease::InOutQuint: return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(-2 * x + 2, 5) / 2;
    case Ease::InSine: return 1 - std::cos(x * Pi / 2);
    case Ease::OutSine: return std::sin(x * Pi / 2);
    case Ease::InOutSine: return -(std::cos(Pi * x) - 1) / 2;
    case Ease::InExpo: return std::pow(2, 10 * x - 10);
    case Ease::OutExpo: return 1 - std::pow(2, -10 * x);
    case Ease::InOutExpo: return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, -20 * x + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - x * x);
    case Ease::OutCirc: return std::sqrt(1 - (x - 1) * (x - 1));
    case Ease::InOutCirc:
        return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2 : (std::sqrt(1 - std::pow(-2 * x + 2, 2)) + 1) / 2;
    // Negative until x is about 0.63, which is the pull backwards: x = 0.5 gives about -0.088.
    case Ease::InBack: return (BackOvershoot + 1) * x * x * x - BackOvershoot * x * x;
    case Ease::OutBack: return 1 + (BackOvershoot + 1) * std::pow(x - 1, 3) + BackOvershoot * std::pow(x - 1, 2);
    case Ease::InOutBack: {
        constexpr double c = BackInOutOvershoot;
        return x < 0.5 ? (std::pow(2 * x, 2) * ((c + 1) * 2 * x - c)) / 2
                       : (std::pow(2 * x - 2, 2) * ((c + 1) * (x * 2 - 2) + c) + 2) / 2;
    }
    case Ease::InElastic: return -std::pow(2, 10 * x - 10) * std::sin((x * 10 - 10.75) * ElasticPeriod);
    case Ease::OutElastic: return std::pow(2, -10 * x) * std::sin((x * 10 - 0.75) * ElasticPeriod) + 1;
    case Ease::InOutElastic:
        // At x = 0.5 the sine argument is -1.125 * 2 * Pi / 4.5 = -Pi / 2, so both branches give
        // 0.5 and the curve has no jump.
        return x < 0.5 ? -(std::pow(2, 20 * x - 10) * std::sin((20 * x - 11.125) * ElasticInOutPeriod)) / 2
                       : (std::pow(2, -20 * x + 10) * std::sin((20 * x - 11.125) * ElasticInOutPeriod)) / 2 + 1;
    case Ease::InBounce: return 1 - OutBounce(1 - x);
    case Ease::OutBounce: return OutBounce(x);
    case Ease::InOutBounce: return x < 0.5 ? (1 - OutBounce(1 - 2 * x)) / 2 : (1 + OutBounce(2 * x - 1)) / 2;
    }
    // Reached only by a value that is no enumerator, which then eases linearly.
    return x;
}

constexpr std::array<std::string_view, 31> Names = {
    "Linear",    "InQuad",     "OutQuad",    "InOutQuad",    "InCubic",    "OutCubic",  "InOutCubic",  "InQuart",
    "OutQuart",  "InOutQuart", "InQuint",    "OutQuint",     "InOutQuint", "InSine",    "OutSine",     "InOutSine",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};
// Checks the count only. A curve added in the middle of the enum needs its name at the same place
// in the table.
static_assert(static_cast<size_t>(Ease::InOutBounce) + 1 == Names.size());

} // namespace

float Evaluate(Ease ease, float t) {
    // Written so that NaN lands on 0; the exact end points matter because tweens compare
    // against them and Expo's formulas miss them by 2^-10.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return static_cast<float>(Inner(ease, t));
}

// The match is exact and regards case, so "outquad" finds nothing.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    // A negative value becomes a very large index here, so the single upper bound check covers it
    // too.
    const auto index = static_cast<size_t>(ease);
    return index < Names.size() ? Names[index] : std::string_view{};
}

} // namespace corvella
