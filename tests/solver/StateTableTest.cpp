#include "solver/StateTable.h"

#include <gtest/gtest.h>

namespace corvella {

// Waste classes: 0 for the sizes that reach each other by draws alone, then 1, 2, 3, 4 ...
// for the draw-three waste sizes 1, 2, 4, 5 ... A size reaches the sizes three, six ...
// above it and class 0, so having seen it covers those and nothing else.
TEST(StateTableTest, APositionSeenWithAWasteSizeCoversTheSizesItReaches) {
    const uint64_t key = 0x123456789ABCDEF0ull;
    struct Case {
        int Seen;
        int Asked;
        bool Covered;
    };
    const Case cases[] = {
        {1, 1, true},   {1, 3, true},    {1, 15, true}, {1, 0, true},  // size 1 reaches 4, 7 ... 22 and the cycle
        {3, 1, false},  {3, 5, true},                                  // size 4 does not reach size 1
        {2, 4, true},   {2, 16, true},   {2, 1, false}, {2, 3, false}, // sizes 2, 5 ... never meet 1, 4 ...
        {0, 0, true},   {0, 1, false},   {0, 2, false},                // the cycle reaches no odd size
        {16, 16, true}, {16, 14, false},
    };
    for (const Case& c : cases) {
        StateTable table(size_t{1} << 20);
        EXPECT_EQ(table.Insert(key, c.Seen), StateTable::InsertResult::Added);
        EXPECT_EQ(table.Contains(key, c.Asked), c.Covered) << "seen " << c.Seen << ", asked " << c.Asked;
        EXPECT_EQ(table.Insert(key, c.Asked) == StateTable::InsertResult::Present, c.Covered)
            << c.Seen << " " << c.Asked;
        EXPECT_EQ(table.Count(), 1u);
        EXPECT_FALSE(table.Contains(key ^ (uint64_t{1} << 40), c.Asked)) << "another position";
    }
}

// Keys keep their classes when the table doubles.
TEST(StateTableTest, KeysAndTheirClassesSurviveGrowth) {
    StateTable table(size_t{64} << 20);
    auto key = [](uint64_t i) { return (i + 1) * 0x9E3779B97F4A7C15ull; };
    for (uint64_t i = 0; i < 200'000; ++i) ASSERT_EQ(table.Insert(key(i), 1 + i % 2), StateTable::InsertResult::Added);
    for (uint64_t i = 0; i < 200'000; ++i) {
        ASSERT_TRUE(table.Contains(key(i), 0));
        ASSERT_TRUE(table.Contains(key(i), 1 + i % 2 + 2));
        ASSERT_FALSE(table.Contains(key(i), 2 - i % 2));
    }
    EXPECT_EQ(table.Count(), 200'000u);
}

// A table that spreads its growth over its inserts answers every insert and look-up as one
// that doubles at once, through several doublings and up to the byte limit.
TEST(StateTableTest, SpreadGrowthHoldsTheSameKeysAtEveryStep) {
    StateTable plain(size_t{4} << 20), spread(size_t{4} << 20, true);
    uint64_t x = 88172645463325252ull;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    bool full = false;
    for (int i = 0; i < 600'000; ++i) {
        // Every fourth key again, with another class: repeats and covering classes too.
        const uint64_t key = i % 4 == 3 ? (i * 0x9E3779B97F4A7C15ull) : next();
        const int wasteClass = static_cast<int>(key >> 60) % StateTable::WasteClasses;
        const StateTable::InsertResult result = plain.Insert(key, wasteClass);
        ASSERT_EQ(spread.Insert(key, wasteClass), result) << i;
        full = full || result == StateTable::InsertResult::Full;
        const uint64_t probe = i % 2 ? key : next();
        ASSERT_EQ(spread.Contains(probe, (wasteClass + 1) % StateTable::WasteClasses),
                  plain.Contains(probe, (wasteClass + 1) % StateTable::WasteClasses))
            << i;
        ASSERT_EQ(spread.Count(), plain.Count()) << i;
    }
    EXPECT_TRUE(full) << "the test should reach the byte limit";
}

} // namespace corvella
