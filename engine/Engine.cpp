#include "engine/Engine.h"

#include "engine/Clock.h"
#include "engine/Http.h"

#include <algorithm>

namespace corvella {

Engine& Component::GetEngine() const { return node->GetEngine(); }

Engine::Engine(Services platformServices, EngineSettings engineSettings)
    : services(platformServices), settings(engineSettings), input(*this), tweens(*this) {
    nodes.reserve(1024);
    destroyQueue.reserve(64);
    root = std::make_unique<Node>(*this, "Root");
    root->Size = canvas.SizeInLayoutUnits();
}

Engine::~Engine() {
    // Tear the tree down while the registry still exists.
    root.reset();
}

NodeId Engine::Register(Node& node) {
    NodeId id = nextNodeId++;
    nodes.emplace(id, &node);
    return id;
}

void Engine::Unregister(Node& node) { nodes.erase(node.Id()); }

Node* Engine::FindNode(NodeId id) const {
    auto it = nodes.find(id);
    return it == nodes.end() || it->second->IsDestroyed() ? nullptr : it->second;
}

bool Engine::IsAlive(void* context, NodeId id) { return static_cast<Engine*>(context)->FindNode(id) != nullptr; }

void Engine::QueueDestroy(Node& node) { destroyQueue.push_back(&node); }

void Engine::SetScreenSize(int width, int height) {
    canvas.SetScreenSize(width, height);
    redraws.Invalidate();
    root->Size = canvas.SizeInLayoutUnits();
}

RoutineId Engine::StartRoutine(const Node* owner, RoutineStep step, Wait first) {
    return routines.Start(owner ? owner->Id() : 0, std::move(step), std::move(first));
}

void Engine::CollectDestroyed() {
    // A node's OnDestroy may destroy more nodes; keep going until the queue stays empty.
    while (!destroyQueue.empty()) {
        Node* node = destroyQueue.back();
        destroyQueue.pop_back();
        // An ancestor destroyed in the same batch takes this one with it.
        bool ancestorQueued = false;
        for (Node* other : destroyQueue) {
            if (node->IsDescendantOf(*other)) ancestorQueued = true;
        }
        if (ancestorQueued || node == root.get()) continue;

        std::vector<Node*> subtree{node};
        for (size_t i = 0; i < subtree.size(); ++i) {
            for (size_t c = 0; c < subtree[i]->ChildCount(); ++c) subtree.push_back(subtree[i]->Child(c));
        }
        for (Node* dying : subtree) {
            dying->destroyed = true;
            tweens.Kill(*dying);
            routines.StopOwnedBy(dying->Id());
            for (size_t c = 0; c < dying->ComponentCount(); ++c) dying->ComponentAt(c)->OnDestroy();
        }
        // Descendants destroyed before this node (or by the OnDestroy calls above) are still
        // queued; they go with it now and must not be met again.
        std::erase_if(destroyQueue, [&](const Node* queued) {
            return std::find(subtree.begin(), subtree.end(), queued) != subtree.end();
        });
        std::unique_ptr<Node> detached = node->DetachFromParent();
        detached.reset();
    }
}

void Engine::UpdateComponents(Node& node, float dt) {
    if (!node.active || node.destroyed) return;
    // Index loops: a step may add components or children; new ones run from the next frame
    // or later in this walk, never invalidating it.
    for (size_t i = 0; i < node.components.size(); ++i) {
        Component* component = node.components[i].get();
        if (component->Enabled) component->Update(dt);
    }
    for (size_t i = 0; i < node.children.size(); ++i) UpdateComponents(*node.children[i], dt);
}

void Engine::WakeIn(double seconds) {
    seconds = std::max(0.0, seconds);
    wakeRequest = std::min(wakeRequest, seconds);
    // Asked between frames (by a backend or a script), it holds for the next one.
    if (!inFrame) wakeAsked = std::min(wakeAsked, seconds);
}

double Engine::SecondsUntilNextFrame() const {
    // While answers are awaited the transfers are moved on this often; a frame with nothing
    // new to show costs no drawing.
    constexpr double NetworkPollSeconds = 0.01;
    if (input.HasQueued() || !destroyQueue.empty() || tweens.Count() > 0) return 0;
    double due = std::min(wakeAsked, routines.SecondsUntilDue(TimeScale));
    if (services.Network && services.Network->PendingCount() > 0 && !services.Network->WakesOnAnswer())
        due = std::min(due, NetworkPollSeconds);
    return due;
}

void Engine::Frame(double dt, const std::function<void()>& draw) {
    ++frameCount;
    inFrame = true;
    wakeRequest = std::numeric_limits<double>::infinity();
    if (services.Time) services.Time->BeginFrame(dt);
    float realDt = static_cast<float>(dt);
    float gameDt = realDt * TimeScale;

    input.ProcessFrame();
    CollectDestroyed();

    if (services.Network) services.Network->Poll();

    UpdateComponents(*root, gameDt);
    CollectDestroyed();

    tweens.Step(gameDt, realDt);
    CollectDestroyed();

    routines.RunFrame(gameDt, realDt, &Engine::IsAlive, this);
    CollectDestroyed();

    if (draw) draw();

    routines.RunEndOfFrame(&Engine::IsAlive, this);
    CollectDestroyed();
    wakeAsked = wakeRequest;
    inFrame = false;
}

} // namespace corvella
