// One engine frame (input, component steps, tweens, routines, destroyed-node collection;
// no drawing) over a UI-sized tree of 300 nodes.
//
// Targets: median under 50 µs for a frame with 100 running tweens; no allocation in an
// idle frame (allocs_per_frame = 0 in BM_IdleFrame).
//
// Heap allocations are counted by replacing the global operator new for this program.

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Relaxed order is enough, since only the total is read and no other data depends on it.
std::atomic<uint64_t> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, so at least one byte is requested and null can only mean failure.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc is given a size that is a multiple of the alignment: 20 bytes at alignment 16
    // become 32. A size of 0 stays 0 here and is replaced by one full alignment unit below.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Allocate reports failure by throwing, which must not leave a noexcept function, so it is turned
// into null. The attempt is still counted.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
// Memory from both malloc and aligned_alloc goes back through free, so every delete form is the
// same. They must be replaced together with the new forms, or a block could reach a deallocator
// that did not make it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace corvella {
namespace {

constexpr double FrameSeconds = 1 / 60.0;
constexpr int PanelCount = 30;
// StartTweens takes every third node, so this needs at least 3 * 99 + 1 = 298 nodes; the 30 panels
// give 300.
constexpr size_t TweenCount = 100;

// 30 panels of 10 nodes, four levels under the root:
// panel (Image) → header (Text), footer (Image), body (Image) → 3 × item (Image) → label (Text).
std::vector<Node*> BuildTree(Engine& engine) {
    // Filled in a fixed order, ten entries per panel: panel, header, footer, body, then item and
    // label three times.
    std::vector<Node*> nodes;
    for (int p = 0; p < PanelCount; ++p) {
        Node* panel = engine.Root().AddChild("Panel" + std::to_string(p));
        panel->Size = {600, 400};
        panel->Position = {0, static_cast<float>(p * 10), 0};
        panel->AddComponent<Image>()->Sprite = "Ui/panel";
        nodes.push_back(panel);

        Node* header = panel->AddChild("Header");
        header->AddComponent<Text>()->Value = "Statistics";
        nodes.push_back(header);
        Node* footer = panel->AddChild("Footer");
        footer->AddComponent<Image>();
        nodes.push_back(footer);
        Node* body = panel->AddChild("Body");
        body->AddComponent<Image>()->Sprite = "Ui/body";
        nodes.push_back(body);
        for (int i = 0; i < 3; ++i) {
            Node* item = body->AddChild("Item" + std::to_string(i));
            item->Size = {160, 80};
            item->AddComponent<Image>()->Sprite = "Ui/item";
            nodes.push_back(item);
            Node* label = item->AddChild("Label");
            label->AddComponent<Text>()->Value = "Games won";
            nodes.push_back(label);
        }
    }
    return nodes;
}

// A mix of the tween kinds a screen runs at once, on 100 different nodes. The durations
// outlast any benchmark run; `ended` reports if one ever finishes so it can be replaced.
void StartTweens(Engine& engine, const std::vector<Node*>& nodes, int& ended) {
    Tweens& tweens = engine.GetTweens();
    for (size_t i = 0; i < TweenCount; ++i) {
        // The step of 3 shares no factor with the ten nodes of a panel, so the tweens fall on
        // every position within a panel, images and texts alike.
        Node& node = *nodes[i * 3];
        // Goes through all the curves in turn: with 31 of them, i = 31 starts again at Linear.
        const auto ease = static_cast<Ease>(i % (static_cast<size_t>(Ease::InOutBounce) + 1));
        const float duration = 1e7f;
        Tween* tween = nullptr;
        switch (i % 6) {
        case 0: tween = &tweens.Move(node, {300, 200, 0}, duration); break;
        case 1: tween = &tweens.ScaleTo(node, 1.2f, duration); break;
        case 2: tween = &tweens.Fade(node, 0, duration); break;
        case 3: tween = &tweens.Rotate(node, 360, duration); break;
        case 4: tween = &tweens.ColorTo(node, Color::Black(), duration); break;
        default: tween = &tweens.Jump(node, {100, 0, 0}, 50, 3, duration); break;
        }
        // The callback keeps a reference to the caller's counter, which must therefore outlive
        // every frame that could complete a tween.
        tween->SetEase(ease).OnComplete([&ended] { ++ended; });
    }
}

// Starts the whole set afresh rather than replacing single tweens. The tweens on every node are
// killed first, so that the new set is not laid over the survivors, and the counter is cleared for
// the next round.
void RestartEndedTweens(Engine& engine, const std::vector<Node*>& nodes, int& ended) {
    if (ended == 0) return;
    for (Node* node : nodes) engine.GetTweens().Kill(*node);
    ended = 0;
    StartTweens(engine, nodes, ended);
}

// Times frames with the full tween set running. The tree, the tweens and the warm-up frames are
// all done before the counter is first read, so allocs_per_frame covers only what happens inside
// the loop.
void BM_FrameStep(benchmark::State& state) {
    Services services;
    Engine engine(services);
    const std::vector<Node*> nodes = BuildTree(engine);
    int ended = 0;
    StartTweens(engine, nodes, ended);
    for (int i = 0; i < 10; ++i) engine.Frame(FrameSeconds); // reach steady capacity

    uint64_t frames = 0;
    const uint64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        engine.Frame(FrameSeconds);
        // Runs inside the timed loop, but costs only a comparison as long as no tween has ended.
        RestartEndedTweens(engine, nodes, ended);
        ++frames;
    }
    const uint64_t allocated = allocations.load(std::memory_order_relaxed) - before;
    // With fewer tweens the frames would have done less work and the time would look too good, so
    // the run is reported as an error.
    if (engine.GetTweens().Count() != TweenCount) state.SkipWithError("tweens stopped running");
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.counters["tweens"] = static_cast<double>(engine.GetTweens().Count());
}
// Nine repetitions are reduced to summary figures, among them the median that the target is stated
// in.
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same tree with no tweens started, so an allocation counted here comes from the frame step
// itself.
void BM_IdleFrame(benchmark::State& state) {
    Services services;
    Engine engine(services);
    const std::vector<Node*> nodes = BuildTree(engine);
    // Lets containers that grow during the first frames reach their size before counting starts.
    for (int i = 0; i < 10; ++i) engine.Frame(FrameSeconds);

    uint64_t frames = 0;
    const uint64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        engine.Frame(FrameSeconds);
        ++frames;
    }
    const uint64_t allocated = allocations.load(std::memory_order_relaxed) - before;
    // An average, so rare allocations show as a fraction: 5 in 1000 frames give 0.005, which
    // already misses the target of 0.
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
    state.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
} // namespace corvella

BENCHMARK_MAIN();
