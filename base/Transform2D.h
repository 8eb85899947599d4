#pragma once
// A 2D affine map (x' = A·x + B·y + Tx, y' = C·x + D·y + Ty), used for node-to-canvas
// transforms in hit testing and drawing.

#include "base/Math.h"

#include <cmath>
#include <numbers>

namespace corvella {

struct Transform2D {
    float A = 1, B = 0, C = 0, D = 1;
    float Tx = 0, Ty = 0;

    // Translate · Rotate(degrees, counter-clockwise with y up) · Scale
    static Transform2D FromTRS(Vec2 translation, float rotationDegrees, Vec2 scale) {
        float radians = rotationDegrees * std::numbers::pi_v<float> / 180.0f;
        float cosine = std::cos(radians);
        float sine = std::sin(radians);
        return {cosine * scale.x, -sine * scale.y, sine * scale.x, cosine * scale.y, translation.x, translation.y};
    }

    Vec2 Apply(Vec2 p) const { return {A * p.x + B * p.y + Tx, C * p.x + D * p.y + Ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {A * v.x + B * v.y, C * v.x + D * v.y}; }

    friend Transform2D operator*(const Transform2D& l, const Transform2D& r) {
        return {l.A * r.A + l.B * r.C, l.A * r.B + l.B * r.D,          l.C * r.A + l.D * r.C,
                l.C * r.B + l.D * r.D, l.A * r.Tx + l.B * r.Ty + l.Tx, l.C * r.Tx + l.D * r.Ty + l.Ty};
    }

    float Determinant() const { return A * D - B * C; }
    Transform2D Inverse() const {
        float det = Determinant();
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        float inv = 1.0f / det;
        Transform2D r{D * inv, -B * inv, -C * inv, A * inv, 0, 0};
        r.Tx = -(r.A * Tx + r.B * Ty);
        r.Ty = -(r.C * Tx + r.D * Ty);
        return r;
    }
    // Rotation in degrees (counter-clockwise) and axis scales, assuming no shear.
    float RotationDegrees() const { return std::atan2(C, A) * 180.0f / std::numbers::pi_v<float>; }
    Vec2 Scale() const {
        float sx = std::sqrt(A * A + C * C);
        float sy = sx == 0 ? 0 : Determinant() / sx;
        return {sx, sy};
    }
};

} // namespace corvella
