#include "base/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace corvella {
namespace {

constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;

Ease At(int index) { return static_cast<Ease>(index); }

TEST(EasingTest, EveryEaseHitsItsEndPointsExactlyAndClamps) {
    for (int i = 0; i < EaseCount; ++i) {
        const Ease ease = At(i);
        SCOPED_TRACE(EaseName(ease));
        EXPECT_EQ(Evaluate(ease, 0), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 3), 1.0f);
        EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.0f);
        // Just inside the ends every curve is already close to them: Expo steps by 2^-10
        // there and Circ rises vertically (sqrt(2e-6) at this distance); nothing else
        // may be further off.
        EXPECT_NEAR(Evaluate(ease, 1e-6f), 0.0f, 1.5e-3f);
        EXPECT_NEAR(Evaluate(ease, 1 - 1e-6f), 1.0f, 1.5e-3f);
    }
}

TEST(EasingTest, KnownValues) {
    const double pi = std::numbers::pi;
    struct Case {
        Ease ease;
        float t;
        double expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3},
        {Ease::InQuad, 0.5f, 0.25},
        {Ease::OutQuad, 0.5f, 0.75},
        {Ease::InOutQuad, 0.25f, 0.125},
        {Ease::InCubic, 0.5f, 0.125},
        {Ease::OutCubic, 0.5f, 0.875},
        {Ease::InOutCubic, 0.25f, 0.0625},
        {Ease::InQuart, 0.5f, 0.0625},
        {Ease::InOutQuart, 0.75f, 1 - 8 * std::pow(0.25, 4)},
        {Ease::InQuint, 0.5f, 0.03125},
        {Ease::OutQuint, 0.5f, 0.96875},
        {Ease::InSine, 0.5f, 1 - std::cos(pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4)},
        {Ease::InExpo, 0.5f, 1.0 / 32},
        {Ease::OutExpo, 0.5f, 1 - 1.0 / 32},
        {Ease::InOutExpo, 0.25f, 1.0 / 64},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75)},
        // Back: c3 t^3 - c1 t^2 with c1 = 1.70158, c3 = c1 + 1 (dips below zero first).
        {Ease::InBack, 0.5f, 2.70158 * 0.125 - 1.70158 * 0.25},
        {Ease::OutBack, 0.5f, 1 - 2.70158 * 0.125 + 1.70158 * 0.25},
        // InOutBack uses c2 = c1 * 1.525: (2t)^2 ((c2 + 1) 2t - c2) / 2.
        {Ease::InOutBack, 0.25f, 0.25 * ((1.70158 * 1.525 + 1) * 0.5 - 1.70158 * 1.525) / 2},
        // Elastic, period 0.3: at t = 0.5 the sine sits on ±1/2 and the envelope is 2^-5.
        {Ease::InElastic, 0.5f, -1.0 / 64},
        {Ease::OutElastic, 0.5f, 1 + 1.0 / 64},
        {Ease::InOutElastic, 0.25f, -std::pow(2.0, -5) * std::sin(-6.125 * 2 * pi / 4.5) / 2},
        // Bounce: 7.5625 (t - 1.5/2.75)^2 + 0.75 in its second arc.
        {Ease::OutBounce, 0.5f, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
        {Ease::OutBounce, 0.2f, 7.5625 * 0.04},
        {Ease::OutBounce, 0.95f, 7.5625 * std::pow(0.95 - 2.625 / 2.75, 2) + 0.984375},
        {Ease::InBounce, 0.5f, 1 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6) << EaseName(c.ease) << " at " << c.t;
}

// In(t) = 1 - Out(1 - t) for every family, and every InOut is point-symmetric about
// (0.5, 0.5); for the plain families InOut is In squeezed into the first half.
TEST(EasingTest, FamiliesAreConsistent) {
    const float samples[] = {0.05f, 0.2f, 0.35f, 0.45f, 0.6f, 0.8f, 0.97f};
    for (int first = static_cast<int>(Ease::InQuad); first < EaseCount; first += 3) {
        const Ease in = At(first), out = At(first + 1), inOut = At(first + 2);
        SCOPED_TRACE(EaseName(in));
        const bool ownInOutCurve = in == Ease::InBack || in == Ease::InElastic;
        EXPECT_FLOAT_EQ(Evaluate(inOut, 0.5f), 0.5f);
        for (float t : samples) {
            EXPECT_NEAR(Evaluate(in, t), 1 - Evaluate(out, 1 - t), 2e-6f) << t;
            EXPECT_NEAR(Evaluate(inOut, t), 1 - Evaluate(inOut, 1 - t), 2e-6f) << t;
            if (!ownInOutCurve && t < 0.5f) {
                EXPECT_NEAR(Evaluate(inOut, t), Evaluate(in, 2 * t) / 2, 2e-6f) << t;
            }
        }
    }
}

TEST(EasingTest, NamesRoundTrip) {
    for (int i = 0; i < EaseCount; ++i) {
        const Ease ease = At(i);
        ASSERT_FALSE(EaseName(ease).empty());
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    }
    EXPECT_EQ(EaseName(Ease::InOutBounce), "InOutBounce");
    EXPECT_EQ(EaseFromName("OutQuad"), Ease::OutQuad);
    EXPECT_EQ(EaseFromName("Linear"), Ease::Linear);
    EXPECT_FALSE(EaseFromName("outquad").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
    EXPECT_EQ(DefaultEase, Ease::OutQuad);
}

} // namespace
} // namespace corvella
