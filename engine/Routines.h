#pragma once
// Routines: timed callbacks and step sequences ("after 0.5 s do this", "next frame do
// that"), owned by a node and ended when that node (or an ancestor) is destroyed. A
// routine is a step function called each time its wait is over; it returns its next wait.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace corvella {

using NodeId = uint64_t;

struct Wait {
    enum class Kind : uint8_t { NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, Done };
    Kind Type = Kind::NextFrame;
    double Seconds = 0;
    std::function<bool()> Condition; // for Until: checked once per frame

    static Wait NextFrame() { return {Kind::NextFrame, 0, {}}; }
    static Wait GameSeconds(double seconds) { return {Kind::GameSeconds, seconds, {}}; }
    static Wait RealSeconds(double seconds) { return {Kind::RealSeconds, seconds, {}}; }
    static Wait EndOfFrame() { return {Kind::EndOfFrame, 0, {}}; }
    static Wait Until(std::function<bool()> condition) { return {Kind::Until, 0, std::move(condition)}; }
    static Wait Done() { return {Kind::Done, 0, {}}; }
};

using RoutineId = uint64_t;
using RoutineStep = std::function<Wait()>;

// A fixed list of waits and actions, for the common "wait, do, wait, do" routine.
class Sequence {
public:
    Sequence& Then(std::function<void()> action);
    Sequence& WaitGame(double seconds);
    Sequence& WaitReal(double seconds);
    Sequence& WaitFrame();
    Sequence& WaitEndOfFrame();
    Sequence& WaitUntil(std::function<bool()> condition);
    // Consumes the list into a step function for Routines::Start.
    RoutineStep Build();

private:
    struct Entry {
        Wait Before;
        std::function<void()> Action;
    };
    std::vector<Entry> entries;
};

class Routines {
public:
    // Starts a routine owned by the node (0: owned by nobody, lives until stopped). The
    // step first runs after `first` is over (default: this frame's routine phase).
    RoutineId Start(NodeId owner, RoutineStep step, Wait first = Wait::NextFrame());
    void Stop(RoutineId id);
    void StopOwnedBy(NodeId owner);
    bool IsRunning(RoutineId id) const;
    size_t Count() const;
    // Real seconds until some routine needs a frame: 0 when one waits for the next frame,
    // the end of a frame or a condition (checked each frame); the shortest timed wait
    // otherwise (game seconds at timeScale); infinity when none runs.
    double SecondsUntilDue(double timeScale) const;

    // Called by the engine: the routine phase of a frame, and the end of the frame.
    using AliveCheck = bool (*)(void* context, NodeId owner);
    void RunFrame(double gameDt, double realDt, AliveCheck alive, void* context);
    void RunEndOfFrame(AliveCheck alive, void* context);

private:
    struct Entry {
        RoutineId Id = 0;
        NodeId Owner = 0;
        RoutineStep Step;
        Wait Current;
        double Remaining = 0;
        bool Finished = false;
    };
    void Resume(Entry& entry);
    void Arm(Entry& entry, Wait wait);
    void Compact();

    std::vector<Entry> entries;
    std::vector<Entry> added; // started while running; joined after the walk
    RoutineId nextId = 1;
    bool running = false;
};

} // namespace corvella
