#pragma once
// Produces winnable deals reproducibly: candidate i of a run is the game's shuffle driven by
// DealRandom::SeedFor(seed, i); candidates are solved with a node budget (not a clock, so the
// verdicts repeat on any machine) on several threads, and the winnable ones are handed out
// in candidate order. The same seed, draw count and budget give the same deals every time.

#include "solver/Deal.h"
#include "solver/DealRandom.h"
#include "solver/SolutionStep.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace corvella {

struct GenerateOptions {
    int DrawCount = 1;
    int Count = 1;
    uint64_t Seed = 1;
    uint64_t NodeLimit = 2'000'000; // a candidate not won within this many positions is passed over
    int Threads = 0;                // 0: one per hardware thread
    // Only deals the solver wins within this many positions, with at most this many redeals
    // and no card taken back from a foundation: forgiving deals for a first game. 0: any.
    uint64_t EasyNodeLimit = 0;
    int EasyMaxRedeals = 2;
};

struct GeneratedDeal {
    int Number = 0;         // 0, 1, ... in the order handed out
    uint64_t Candidate = 0; // which candidate of the run it was
    Deal Cards;
    std::vector<SolutionStep> Steps;
};

struct GenerateSummary {
    uint64_t Candidates = 0; // candidates decided before the last deal was handed out
    int Deals = 0;
};

class DealGenerator {
public:
    explicit DealGenerator(const GenerateOptions& options);

    // Calls `sink` on the calling thread for each winnable deal, in order, until Count deals.
    GenerateSummary Run(const std::function<void(const GeneratedDeal&)>& sink) const;

    static Deal Candidate(uint64_t seed, uint64_t index) { return Deal::Shuffled(DealRandom::SeedFor(seed, index)); }

private:
    GenerateOptions options;
};

} // namespace corvella
