/*
 * Checks in which frame routines resume, by letting their steps record into locals and comparing
 * those after a set number of frames. A routine is a step function that returns its next wait,
 * either written by hand or built with Sequence. The steps capture the locals by reference, so
 * these must outlive the last step that runs.
 */
#include "EngineFixture.h"

#include <string>
#include <vector>

namespace corvella::testing {

using RoutinesTest = EngineTest;

TEST_F(RoutinesTest, WaitsOfGameTimeRealTimeFramesAndEndOfFrame) {
    std::vector<std::string> log;
    Node& owner = *engine.Root().AddChild("Owner");
    engine.TimeScale = 0.5f;
    engine.StartRoutine(&owner, Sequence()
                                    .WaitGame(0.5) // 1 s of real time at half speed
                                    .Then([&] { log.push_back("game"); })
                                    .WaitReal(0.5)
                                    .Then([&] { log.push_back("real"); })
                                    .WaitFrame()
                                    .Then([&] { log.push_back("frame"); })
                                    .Build());
    bool drawn = false;
    // The last argument is the wait before the first step, so the step's single run comes after
    // the draw callback.
    engine.StartRoutine(
        &owner,
        [&] {
            log.push_back(drawn ? "end-of-frame after draw" : "end-of-frame before draw");
            return Wait::Done();
        },
        Wait::EndOfFrame());

    engine.Frame(0.1, [&] { drawn = true; });
    EXPECT_EQ(log, (std::vector<std::string>{"end-of-frame after draw"}));
    log.clear();
    // The game wait begins in frame 1, not at StartRoutine, and each 0.1 s counts as 0.05 s at
    // half speed. It needs ten more frames, so frame 10 is still quiet and frame 11 resumes.
    Frames(9, 0.1); // 0.9 s real
    EXPECT_TRUE(log.empty());
    Frames(1, 0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"game"}));
    Frames(5, 0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"game", "real"}));
    Frames(1, 0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"game", "real", "frame"}));
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

TEST_F(RoutinesTest, StepsCanStartAndStopRoutinesWhileRunning) {
    int outer = 0;
    int inner = 0;
    RoutineId innerId = 0;
    engine.StartRoutine(nullptr, [&] {
        ++outer;
        if (outer == 1) {
            innerId = engine.StartRoutine(nullptr, [&] {
                ++inner;
                return Wait::NextFrame();
            });
        }
        if (outer == 3) engine.GetRoutines().Stop(innerId);
        return outer < 5 ? Wait::NextFrame() : Wait::Done();
    });
    Frames(10);
    EXPECT_EQ(outer, 5);
    EXPECT_EQ(inner, 1); // started in frame 1 (runs from frame 2), stopped in frame 3 before its turn
    EXPECT_FALSE(engine.GetRoutines().IsRunning(innerId));
}

TEST_F(RoutinesTest, UntilIsCheckedEveryFrame) {
    bool open = false;
    bool resumed = false;
    engine.StartRoutine(nullptr, Sequence().WaitUntil([&] { return open; }).Then([&] { resumed = true; }).Build());
    Frames(3);
    EXPECT_FALSE(resumed);
    open = true;
    // The step runs in the same frame in which the condition is first seen to be true.
    Frames(1);
    EXPECT_TRUE(resumed);
}

} // namespace corvella::testing
