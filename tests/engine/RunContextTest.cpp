/*
 * Checks that parts, hooks, values and one-instance components belong to the current RunContext.
 * Constructing a context makes it current, and destroying it hands the place back to the one
 * before, so the tests nest scopes and look at the same names from inside and outside.
 */
#include "engine/RunContext.h"

#include "engine/MonoInstance.h"
#include "engine/RunState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvella {
namespace {

std::vector<std::string> gone; // parts record here as they are destroyed

struct First {
    int Value = 0;
    ~First() { gone.push_back("first"); }
};
struct Second {
    ~Second() { gone.push_back("second"); }
};

TEST(RunContextTest, PartsAreMadeOnFirstUseAndGoNewestFirstWithTheirRun) {
    gone.clear();
    {
        RunContext run;
        EXPECT_EQ(&RunContext::Current(), &run);
        run.Get<Second>();
        run.Get<First>().Value = 7;
        EXPECT_EQ(run.Get<First>().Value, 7) << "the same part on every use";
        {
            RunContext inner;
            EXPECT_EQ(&RunContext::Current(), &inner);
            EXPECT_EQ(inner.Get<First>().Value, 0) << "a new run starts from nothing";
        }
        EXPECT_EQ(&RunContext::Current(), &run) << "the earlier run is current again";
        // The inner run's First has just recorded its end; dropping that leaves only what the
        // outer run destroys.
        gone.clear();
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(RunContext::CurrentOrNull(), nullptr);
}

struct Hooked {
    // The members are static and exist once, while what each one shows depends on the run that is
    // current.
    static inline RunHook<struct RunContextTestHook, int(int)> Twice;
    static inline RunValue<struct RunContextTestValue, float, 1> Ratio;
};

TEST(RunContextTest, HooksAndValuesBelongToTheCurrentRun) {
    EXPECT_FALSE(Hooked::Twice) << "with no run, a hook is unset";
    Hooked::Twice = nullptr; // clearing after the run has gone is allowed
    RunContext run;
    EXPECT_FALSE(Hooked::Twice);
    EXPECT_FLOAT_EQ(Hooked::Ratio, 1.0f);
    Hooked::Twice = [](int value) { return 2 * value; };
    Hooked::Ratio = 0.5f;
    EXPECT_EQ(Hooked::Twice(21), 42);
    {
        RunContext inner;
        EXPECT_FALSE(Hooked::Twice);
        EXPECT_FLOAT_EQ(Hooked::Ratio, 1.0f);
    }
    EXPECT_TRUE(Hooked::Twice);
    EXPECT_FLOAT_EQ(Hooked::Ratio, 0.5f);
}

class Single : public MonoInstance<Single> {};

TEST(RunContextTest, AOneInstanceComponentIsKnownOnlyToItsRun) {
    EXPECT_EQ(Single::Instance(), nullptr);
    RunContext run;
    {
        Single single;
        EXPECT_EQ(Single::Instance(), &single);
        // Declared after single and so destroyed before it: run is current again when the
        // component unregisters.
        RunContext inner;
        EXPECT_EQ(Single::Instance(), nullptr);
    }
    EXPECT_EQ(Single::Instance(), nullptr) << "the component unregistered as it went";
}

TEST(RunContextDeathTest, UsingTheGameStateWithNoRunIsReported) {
    // The statement runs in a child process, so its abrupt end does not stop the other tests.
    EXPECT_DEATH(RunContext::Current(), "no RunContext");
}

} // namespace
} // namespace corvella
