/*
 * Runs the generator and compares its deals with a second run on four threads, with the candidate
 * function and replay checker, and with the shipped files. A helper gathers deals in the order the
 * callback receives them, so comparing by index tests that order too.
 */
#include "solver/DealGenerator.h"
#include "solver/SolutionReplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace corvella {

namespace {
std::vector<GeneratedDeal> Generate(GenerateOptions options) {
    std::vector<GeneratedDeal> deals;
    // The push takes no lock, so this relies on Run making its callbacks one at a time and
    // finishing them before it returns.
    DealGenerator(options).Run([&](const GeneratedDeal& deal) { deals.push_back(deal); });
    return deals;
}
} // namespace

TEST(DealGeneratorTest, TheSameSeedGivesTheSameWinnableDealsOnAnyNumberOfThreads) {
    GenerateOptions options;
    options.DrawCount = 3;
    options.Count = 8;
    options.Seed = 42;
    options.NodeLimit = 20'000;
    options.Threads = 1;
    std::vector<GeneratedDeal> one = Generate(options);
    options.Threads = 4;
    std::vector<GeneratedDeal> four = Generate(options);
    ASSERT_EQ(one.size(), 8u);
    ASSERT_EQ(four.size(), 8u);
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].Number, static_cast<int>(i));
        EXPECT_EQ(one[i].Candidate, four[i].Candidate);
        EXPECT_EQ(one[i].Cards, four[i].Cards);
        EXPECT_EQ(one[i].Cards, DealGenerator::Candidate(42, one[i].Candidate));
        EXPECT_TRUE(ReplaySolution(one[i].Cards, 3, one[i].Steps).Won);
        if (i > 0) {
            // Candidates may be skipped but not repeated or reordered: deals 0 and 1 could be
            // candidates 2 and 5, not 5 and 2.
            EXPECT_GT(one[i].Candidate, one[i - 1].Candidate);
        }
    }
    options.Seed = 43;
    EXPECT_NE(Generate(options)[0].Cards, one[0].Cards);
}

// The shipped deal files come from tools/dealstore/make-local-deals.sh: draw one from seed
// 101 with a budget of 200000 positions.
TEST(DealGeneratorTest, TheShippedDealFilesComeFromTheirSeed) {
    GenerateOptions options;
    options.DrawCount = 1;
    options.Count = 3;
    options.Seed = 101;
    options.NodeLimit = 200'000;
    std::vector<GeneratedDeal> deals = Generate(options);
    ASSERT_EQ(deals.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        std::ifstream in(std::string(CORVELLA_ASSETS_DIR) + "/SaveData/Draw1/" + std::to_string(n), std::ios::binary);
        std::ostringstream text;
        // A file that cannot be opened leaves the text empty, so the comparison fails for that
        // deal.
        text << in.rdbuf();
        EXPECT_EQ(deals[n].Cards.ToText(), text.str()) << "file " << n;
    }
}

} // namespace corvella
