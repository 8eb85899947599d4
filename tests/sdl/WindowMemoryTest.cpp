// The window's place in the store: written when it settles or at quit, never flushed here,
// and beside the game's own records without touching them.

#include "CountingPrefs.h"

#include "backends/sdl/WindowMemory.h"
#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(WindowMemoryTest, ADragIsWrittenOnceItSettlesAndNeverFlushed) {
    CountingPrefs store;
    store.values["GameData"] = "the game's record";
    WindowMemory memory(&store);
    memory.Opened({36, 60, 1208, 680}, false);
    for (uint32_t t = 1000; t <= 1400; t += 20) memory.Changed(WindowRect{int(t) / 10, 50, 500, 700}, false, t);
    for (uint32_t t : {1410u, 1600u, 1899u}) {
        memory.WriteIfSettled(t);
        EXPECT_EQ(store.writes, 0) << "written while still moving, at " << t;
    }
    memory.WriteIfSettled(1900);
    EXPECT_EQ(store.values[WindowMemory::RectKey], "140,50,500,700");
    EXPECT_EQ(store.values[WindowMemory::MaximizedKey], "0");
    EXPECT_EQ(store.writes, 2);
    memory.WriteIfSettled(5000); // nothing new
    memory.Write();              // at quit, nothing changed since
    EXPECT_EQ(store.writes, 2);
    EXPECT_EQ(store.flushes, 0);
    EXPECT_EQ(store.values["GameData"], "the game's record");

    // Maximised: the rectangle to come back to is the last normal one.
    memory.Changed(std::nullopt, true, 6000);
    memory.Write();
    EXPECT_EQ(store.values[WindowMemory::RectKey], "140,50,500,700");
    EXPECT_EQ(store.values[WindowMemory::MaximizedKey], "1");
    EXPECT_EQ(WindowMemory(&store).RememberedRect(), "140,50,500,700");
    EXPECT_TRUE(WindowMemory(&store).RememberedMaximized());
}

TEST(WindowMemoryTest, WithoutAStoreNothingIsReadOrWritten) {
    WindowMemory memory(nullptr);
    EXPECT_EQ(memory.RememberedRect(), "");
    EXPECT_FALSE(memory.RememberedMaximized());
    memory.Changed(WindowRect{1, 2, 300, 400}, false, 0);
    memory.WriteIfSettled(10000);
    memory.Write();
}

} // namespace
} // namespace corvella
