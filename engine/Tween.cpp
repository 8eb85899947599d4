#include "engine/Tween.h"

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvella {
namespace {

// Frame times summed in floats drift by a few ulps (ten frames of 0.1 s are not exactly
// 1 s); a tween within this much of its delay or its end counts as there, so it starts
// and ends in the frame the caller expects.
constexpr float TimeSlack = 1e-5f;

// Lerp that lands exactly on the end value, so a finished tween leaves no rounding behind.
float Mix(float from, float to, float p) { return p == 1 ? to : Lerp(from, to, p); }
Vec3 Mix(Vec3 from, Vec3 to, float p) { return p == 1 ? to : Lerp(from, to, p); }
Color Mix(Color from, Color to, float p) { return p == 1 ? to : Lerp(from, to, p); }

// The colour a Color or Alpha tween drives: the picture's tint, else the text's.
Color* TintOf(Node& node) {
    if (auto* image = node.GetComponent<Image>()) return &image->Tint;
    if (auto* text = node.GetComponent<Text>()) return &text->Tint;
    return nullptr;
}

} // namespace

Tweens::~Tweens() = default;

Tween& Tweens::Add(Node& node, TweenProperty property, float duration) {
    auto tween = std::make_unique<Tween>();
    tween->id = nextId++;
    tween->target = node.Id();
    tween->property = property;
    tween->duration = std::max(duration, 0.0f);
    Tween& result = *tween;
    (stepping ? added : tweens).push_back(std::move(tween));
    return result;
}

Tween& Tweens::Move(Node& node, Vec3 to, float duration) {
    Tween& tween = Add(node, TweenProperty::Position, duration);
    tween.toVector = to;
    return tween;
}

Tween& Tweens::MoveX(Node& node, float to, float duration) {
    Tween& tween = Add(node, TweenProperty::PositionX, duration);
    tween.toVector.x = to;
    return tween;
}

Tween& Tweens::MoveY(Node& node, float to, float duration) {
    Tween& tween = Add(node, TweenProperty::PositionY, duration);
    tween.toVector.y = to;
    return tween;
}

Tween& Tweens::MoveZ(Node& node, float to, float duration) {
    Tween& tween = Add(node, TweenProperty::PositionZ, duration);
    tween.toVector.z = to;
    return tween;
}

Tween& Tweens::ScaleTo(Node& node, Vec3 to, float duration) {
    Tween& tween = Add(node, TweenProperty::Scale, duration);
    tween.toVector = to;
    return tween;
}

Tween& Tweens::ScaleX(Node& node, float to, float duration) {
    Tween& tween = Add(node, TweenProperty::ScaleX, duration);
    tween.toVector.x = to;
    return tween;
}

Tween& Tweens::ScaleY(Node& node, float to, float duration) {
    Tween& tween = Add(node, TweenProperty::ScaleY, duration);
    tween.toVector.y = to;
    return tween;
}

Tween& Tweens::Rotate(Node& node, float toDegrees, float duration) {
    Tween& tween = Add(node, TweenProperty::Rotation, duration);
    tween.toVector.x = toDegrees;
    return tween;
}

Tween& Tweens::ColorTo(Node& node, Color to, float duration) {
    Tween& tween = Add(node, TweenProperty::Color, duration);
    tween.toColor = to;
    return tween;
}

Tween& Tweens::Fade(Node& node, float toAlpha, float duration) {
    Tween& tween = Add(node, TweenProperty::Alpha, duration);
    tween.toColor.a = toAlpha;
    return tween;
}

Tween& Tweens::FadeGroup(Node& node, float toAlpha, float duration) {
    Tween& tween = Add(node, TweenProperty::GroupAlpha, duration);
    tween.toVector.x = toAlpha;
    return tween;
}

Tween& Tweens::Jump(Node& node, Vec3 to, float height, int count, float duration) {
    Tween& tween = Add(node, TweenProperty::Jump, duration);
    tween.toVector = to;
    tween.jumpHeight = height;
    tween.jumpCount = std::max(count, 0);
    return tween;
}

void Tweens::Complete(const Node& node, bool runEndSteps) {
    // Only the tweens that exist now: end steps that start new tweens on this node must
    // not see them completed by the same call.
    const NodeId id = node.Id();
    const size_t ownCount = tweens.size();
    const size_t addedCount = added.size();
    auto complete = [&](Tween& tween) {
        if (tween.finished || tween.target != id) return;
        // Looked up per tween: an earlier end step may have destroyed the node.
        if (Node* live = engine.FindNode(id)) Finish(tween, *live, runEndSteps);
        else tween.finished = true;
    };
    // Indexed, not iterated: end steps may append to these vectors.
    for (size_t i = 0; i < ownCount; ++i) complete(*tweens[i]);
    for (size_t i = 0; i < addedCount; ++i) complete(*added[i]);
}

void Tweens::Kill(const Node& node) {
    for (auto& tween : tweens)
        if (tween->target == node.Id()) tween->finished = true;
    for (auto& tween : added)
        if (tween->target == node.Id()) tween->finished = true;
}

void Tweens::Kill(TweenId id) {
    for (auto& tween : tweens)
        if (tween->id == id) tween->finished = true;
    for (auto& tween : added)
        if (tween->id == id) tween->finished = true;
}

bool Tweens::IsTweening(const Node& node) const {
    auto running = [&](const std::unique_ptr<Tween>& tween) { return !tween->finished && tween->target == node.Id(); };
    return std::any_of(tweens.begin(), tweens.end(), running) || std::any_of(added.begin(), added.end(), running);
}

std::vector<Tweens::ScaleGoal> Tweens::ScaleGoals() const {
    std::vector<ScaleGoal> goals;
    for (const auto* list : {&tweens, &added}) {
        for (const std::unique_ptr<Tween>& tween : *list) {
            if (!tween->finished && tween->property == TweenProperty::Scale)
                goals.push_back({tween->target, tween->toVector});
        }
    }
    return goals;
}

size_t Tweens::Count() const {
    auto running = [](const std::unique_ptr<Tween>& tween) { return !tween->finished; };
    return static_cast<size_t>(std::count_if(tweens.begin(), tweens.end(), running) +
                               std::count_if(added.begin(), added.end(), running));
}

void Tweens::Step(float gameDt, float realDt) {
    // No allocation here: finished tweens are only marked during the walk (callbacks may
    // Kill or Complete others), new ones wait in `added`, and Compact runs afterwards.
    stepping = true;
    for (size_t i = 0; i < tweens.size(); ++i) {
        Tween& tween = *tweens[i];
        if (tween.finished) continue;
        Node* node = engine.FindNode(tween.target);
        if (!node) { // destroyed: ends without end steps
            tween.finished = true;
            continue;
        }
        tween.elapsed += tween.realTime ? realDt : gameDt;
        if (tween.elapsed + TimeSlack < tween.delay) continue;
        if (!tween.started) {
            Begin(tween, *node);
            if (tween.finished) continue;
            node = engine.FindNode(tween.target); // onStart may have destroyed it
            if (!node) {
                tween.finished = true;
                continue;
            }
        }
        const float run = tween.elapsed - tween.delay;
        if (run + TimeSlack >= tween.duration) Finish(tween, *node, true);
        else Apply(tween, *node, Evaluate(tween.ease, run / tween.duration));
    }
    stepping = false;
    Compact();
}

void Tweens::Begin(Tween& tween, Node& node) {
    tween.started = true;
    if (!tween.hasFrom) {
        switch (tween.property) {
        case TweenProperty::Position:
        case TweenProperty::PositionX:
        case TweenProperty::PositionY:
        case TweenProperty::PositionZ:
        case TweenProperty::Jump: tween.fromVector = node.Position; break;
        case TweenProperty::Scale:
        case TweenProperty::ScaleX:
        case TweenProperty::ScaleY: tween.fromVector = node.Scale; break;
        case TweenProperty::Rotation: tween.fromVector.x = node.Rotation; break;
        case TweenProperty::GroupAlpha: tween.fromVector.x = node.Alpha; break;
        case TweenProperty::Color:
        case TweenProperty::Alpha:
            if (const Color* tint = TintOf(node)) tween.fromColor = *tint;
            break;
        }
    }
    if (tween.onStart) tween.onStart();
}

void Tweens::Apply(Tween& tween, Node& node, float progress) {
    const float p = progress;
    const Vec3 from = tween.fromVector;
    const Vec3 to = tween.toVector;
    switch (tween.property) {
    case TweenProperty::Position: node.Position = Mix(from, to, p); break;
    case TweenProperty::PositionX: node.Position.x = Mix(from.x, to.x, p); break;
    case TweenProperty::PositionY: node.Position.y = Mix(from.y, to.y, p); break;
    case TweenProperty::PositionZ: node.Position.z = Mix(from.z, to.z, p); break;
    case TweenProperty::Scale: node.Scale = Mix(from, to, p); break;
    case TweenProperty::ScaleX: node.Scale.x = Mix(from.x, to.x, p); break;
    case TweenProperty::ScaleY: node.Scale.y = Mix(from.y, to.y, p); break;
    case TweenProperty::Rotation: node.Rotation = Mix(from.x, to.x, p); break;
    case TweenProperty::GroupAlpha: node.Alpha = Mix(from.x, to.x, p); break;
    case TweenProperty::Color:
        if (Color* tint = TintOf(node)) *tint = Mix(tween.fromColor, tween.toColor, p);
        break;
    case TweenProperty::Alpha:
        if (Color* tint = TintOf(node)) tint->a = Mix(tween.fromColor.a, tween.toColor.a, p);
        break;
    case TweenProperty::Jump: {
        // The arcs ride on the straight path and touch it down jumpCount times; at the end
        // the sine's rounding is skipped so the landing is exact.
        Vec3 position = Mix(from, to, p);
        if (p != 1) {
            const double arc = std::abs(std::sin(std::numbers::pi * tween.jumpCount * p));
            position.y += tween.jumpHeight * static_cast<float>(arc);
        }
        node.Position = position;
        break;
    }
    }
}

void Tweens::Finish(Tween& tween, Node& node, bool runEndSteps) {
    // Marked first, so end steps that Complete or Kill this node again skip it.
    tween.finished = true;
    Apply(tween, node, 1);
    if (!runEndSteps) return;
    if (!tween.started) {
        tween.started = true;
        if (tween.onStart) tween.onStart();
    }
    if (tween.onComplete) tween.onComplete();
}

void Tweens::Compact() {
    std::erase_if(tweens, [](const std::unique_ptr<Tween>& tween) { return tween->finished; });
    if (added.empty()) return;
    for (auto& tween : added)
        if (!tween->finished) tweens.push_back(std::move(tween));
    added.clear();
}

} // namespace corvella
