#pragma once
// The engine: one node tree on a canvas, its pointer input, tweens and routines, and the
// services behind the platform. A backend drives it by calling Frame(dt) once per display
// frame; nothing inside a frame blocks. One frame, in order:
//   - input: queued pointer events are routed; the back key is noted for the frame
//   - network: Http polls its transfers
//   - the components' per-frame steps, in node order
//   - tweens advance (end steps run in the frame a tween ends, older tweens first)
//   - routines whose wait is over resume
//   - destroyed nodes are removed; the backend draws; end-of-frame waits resume

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/PointerInput.h"
#include "engine/Routines.h"
#include "engine/Tween.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace corvella {

class Ads;
class Analytics;
class Audio;
class Clock;
class Http;
class Prefs;
class Random;
class ResourceLoader;
class Screen;
class System;

// The platform's services; each is owned elsewhere (by the backend or the test) and must
// outlive the engine. Any may be null where a test does not need it.
struct Services {
    Clock* Time = nullptr;
    Random* Rng = nullptr;
    Prefs* Store = nullptr;
    Http* Network = nullptr;
    Audio* Sound = nullptr;
    Screen* Display = nullptr;
    System* Device = nullptr;
    Ads* Advertising = nullptr;
    Analytics* Tracking = nullptr;
    ResourceLoader* Resources = nullptr;
};

struct EngineSettings {
    float DragThresholdPixels = 10; // how far a pressed pointer moves before it drags
};

class Engine {
public:
    explicit Engine(Services services, EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const Services& Platform() const { return services; }
    EngineSettings& Settings() { return settings; }

    Node& Root() { return *root; } // stretches over the whole canvas
    Canvas& GetCanvas() { return canvas; }
    PointerInput& Input() { return input; }
    Tweens& GetTweens() { return tweens; }
    Routines& GetRoutines() { return routines; }

    float TimeScale = 1; // game time runs at this rate of real time

    // Runs one frame of dt seconds. draw, when given, is called at the drawing point of
    // the frame, before end-of-frame waits resume.
    void Frame(double dt, const std::function<void()>& draw = {});
    uint64_t FrameCount() const { return frameCount; }
    // Makes the canvas and the root follow a new screen size.
    void SetScreenSize(int width, int height);

    // Live node by id; null once destroyed (or never made).
    Node* FindNode(NodeId id) const;
    // Removes nodes destroyed since the last safe point (also called inside Frame).
    void CollectDestroyed();

    // Convenience: start a routine owned by a node.
    RoutineId StartRoutine(const Node* owner, RoutineStep step, Wait first = Wait::NextFrame());

private:
    friend class Node;
    NodeId Register(Node& node);
    void Unregister(Node& node);
    void QueueDestroy(Node& node);
    void UpdateComponents(Node& node, float dt);
    static bool IsAlive(void* context, NodeId id);

    Services services;
    EngineSettings settings;
    Canvas canvas;
    std::unordered_map<NodeId, Node*> nodes;
    std::vector<Node*> destroyQueue;
    NodeId nextNodeId = 1;
    uint64_t frameCount = 0;
    std::unique_ptr<Node> root;
    PointerInput input;
    Tweens tweens;
    Routines routines;
};

} // namespace corvella
