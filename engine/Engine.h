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
#include "engine/RedrawGate.h"
#include "engine/Routines.h"
#include "engine/Tween.h"

#include <functional>
#include <limits>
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
    RedrawGate& Redraws() { return redraws; }
    Tweens& GetTweens() { return tweens; }
    Routines& GetRoutines() { return routines; }

    float TimeScale = 1; // game time runs at this rate of real time

    // Runs one frame of dt seconds. draw, when given, is called at the drawing point of
    // the frame, before end-of-frame waits resume.
    void Frame(double dt, const std::function<void()>& draw = {});
    uint64_t FrameCount() const { return frameCount; }

    // A component that changes the picture by itself (a pulse, a spinner) or must look at
    // the time asks for a frame within that many real seconds (0: the next frame). Asked
    // during a frame, it holds until the end of the next one.
    void WakeIn(double seconds);
    void KeepAnimating() { WakeIn(0); }
    // After a frame: how long the backend may wait for input before the next frame is
    // needed: 0 while anything moves (a tween, a routine that waits for frames, an
    // animating component, input waiting), the first timed wait, a network poll while
    // answers are awaited; infinity when nothing is due.
    double SecondsUntilNextFrame() const;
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
    double wakeRequest = std::numeric_limits<double>::infinity(); // asked during this frame
    double wakeAsked = std::numeric_limits<double>::infinity();   // asked during the last one
    bool inFrame = false;
    std::unique_ptr<Node> root;
    PointerInput input;
    RedrawGate redraws;
    Tweens tweens;
    Routines routines;
};

} // namespace corvella
