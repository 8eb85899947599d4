#pragma once
// Tweens animate a node's position (all axes or one), scale (all or one axis), rotation,
// picture/text colour and alpha, group alpha, or a jump, over a duration after a delay
// with an easing, on game time or real time. A tween holds its node by id, so a destroyed
// node simply ends its tweens (without end steps). Start values are read when the delay
// is over. End steps run in the frame the tween ends, older tweens first.
//
// Configure a tween right after creating it (the reference is valid until the next frame
// step); keep its Id() to stop it later.

#include "base/Easing.h"
#include "base/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace corvella {

class Engine;
class Node;
using NodeId = uint64_t;
using TweenId = uint64_t;

enum class TweenProperty : uint8_t {
    Position,
    PositionX,
    PositionY,
    PositionZ,
    Scale,
    ScaleX,
    ScaleY,
    Rotation,
    Color,      // the node's Image tint, or its Text tint when it has no Image
    Alpha,      // the alpha of that same tint
    GroupAlpha, // Node::Alpha, which fades the whole subtree
    Jump,       // moves to a position along arcs of a height, a number of times
};

class Tween {
public:
    Tween& SetDelay(float seconds) {
        delay = seconds;
        return *this;
    }
    Tween& SetEase(Ease value) {
        ease = value;
        return *this;
    }
    Tween& SetRealTime(bool value = true) {
        realTime = value;
        return *this;
    }
    Tween& OnStart(std::function<void()> callback) {
        onStart = std::move(callback);
        return *this;
    }
    Tween& OnComplete(std::function<void()> callback) {
        onComplete = std::move(callback);
        return *this;
    }
    // Starts from this value instead of the node's value when the delay ends.
    Tween& From(Vec3 value) {
        fromVector = value;
        hasFrom = true;
        return *this;
    }
    Tween& From(float value) {
        fromVector = {value, value, value};
        fromColor.a = value;
        hasFrom = true;
        return *this;
    }
    Tween& From(Color value) {
        fromColor = value;
        hasFrom = true;
        return *this;
    }

    TweenId Id() const { return id; }
    NodeId Target() const { return target; }
    TweenProperty Property() const { return property; }
    float Duration() const { return duration; }
    bool IsStarted() const { return started; }

private:
    friend class Tweens;
    TweenId id = 0;
    NodeId target = 0;
    TweenProperty property = TweenProperty::Position;
    Vec3 fromVector, toVector;
    Color fromColor, toColor;
    float jumpHeight = 0;
    int jumpCount = 1;
    float duration = 0;
    float delay = 0;
    float elapsed = 0; // seconds since creation, delay included
    Ease ease = DefaultEase;
    bool realTime = false;
    bool hasFrom = false;
    bool started = false;
    bool finished = false;
    std::function<void()> onStart;
    std::function<void()> onComplete;
};

class Tweens {
public:
    explicit Tweens(Engine& owner) : engine(owner) {}
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    Tween& Move(Node& node, Vec3 to, float duration);
    Tween& MoveX(Node& node, float to, float duration);
    Tween& MoveY(Node& node, float to, float duration);
    Tween& MoveZ(Node& node, float to, float duration);
    Tween& ScaleTo(Node& node, Vec3 to, float duration);
    Tween& ScaleTo(Node& node, float to, float duration) { return ScaleTo(node, Vec3{to, to, to}, duration); }
    Tween& ScaleX(Node& node, float to, float duration);
    Tween& ScaleY(Node& node, float to, float duration);
    Tween& Rotate(Node& node, float toDegrees, float duration);
    Tween& ColorTo(Node& node, Color to, float duration);
    Tween& Fade(Node& node, float toAlpha, float duration);
    Tween& FadeGroup(Node& node, float toAlpha, float duration);
    Tween& Jump(Node& node, Vec3 to, float height, int count, float duration);

    // Every tween of the node jumps to its end value now; with runEndSteps their start and
    // end steps run too (in creation order), otherwise they are just dropped.
    void Complete(const Node& node, bool runEndSteps = true);
    // Drops every tween of the node where it stands; no end steps.
    void Kill(const Node& node);
    void Kill(TweenId id);
    bool IsTweening(const Node& node) const;
    // The nodes whose scale is being tweened now, each with the scale it ends at.
    struct ScaleGoal {
        NodeId Target = 0;
        Vec3 To;
    };
    std::vector<ScaleGoal> ScaleGoals() const;
    size_t Count() const;

    // Called by the engine once per frame, after the components' steps.
    void Step(float gameDt, float realDt);

private:
    Tween& Add(Node& node, TweenProperty property, float duration);
    void Begin(Tween& tween, Node& node);
    void Apply(Tween& tween, Node& node, float progress);
    void Finish(Tween& tween, Node& node, bool runEndSteps);
    void Compact();

    Engine& engine;
    std::vector<std::unique_ptr<Tween>> tweens; // creation order
    std::vector<std::unique_ptr<Tween>> added;  // created during Step; joined after it
    TweenId nextId = 1;
    bool stepping = false;
};

} // namespace corvella
