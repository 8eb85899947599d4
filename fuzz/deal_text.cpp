// Deal texts as they arrive: a local deal file, the deal store's answer, the daily deal
// cached in the store, and the solver tool's --deal/--file. The input up to the first NUL
// byte is the deal text; what follows, when there is a NUL, is a solution's steps for the
// solver tool's check.
//
// The game (ReadDealText) and the solver (Deal::FromText) must take exactly the same texts
// as the same deal, or the deal store could hand out deals the game refuses or plays
// differently from the one that was proven winnable. A deal that reads writes a text that
// reads as the same deal, and survives the daily deal cache.

#include "FuzzInput.h"

#include "base/Log.h"
#include "core/DealSource.h"
#include "engine/Prefs.h"
#include "engine/RunContext.h"
#include "model/CardRecord.h"
#include "persist/SaveDataHelper.h"
#include "persist/Storage.h"
#include "solver/Deal.h"
#include "solver/SolutionReplay.h"
#include "solver/SolutionStep.h"
#include "testing/MemoryPrefs.h"

#include <memory>
#include <string>

namespace {

using namespace corvella;

void RequireCached(std::string_view text, const std::vector<CardRecord>& deal) {
    // As the daily download files a deal text and the next day's start reads it back.
    RunContext run;
    std::unique_ptr<Prefs> store = MakeMemoryPrefs();
    Storage::Current().Store = store.get();
    const std::string key = DailyChallengeKey("20200301", DrawCount::One);
    fuzz::Require(SaveDataHelper::SaveData(key, text), "the daily deal is cached");
    std::optional<std::string> cached = SaveDataHelper::GetString(key);
    fuzz::Require(cached && ReadDealText(*cached) == deal, "a cached daily deal reads back as the same deal",
                  cached.value_or("(nothing)"));
}

void ReplaySteps(const Deal& deal, std::string_view stepsText) {
    std::optional<std::vector<SolutionStep>> steps = SolutionFromString(stepsText);
    if (!steps) return;
    fuzz::Require(SolutionFromString(SolutionToString(*steps)) == steps, "solution steps read back as written");
    for (int draw : {1, 3}) ReplaySolution(deal, draw, *steps);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string_view> parts = fuzz::Split(fuzz::AsText(data, size), std::string_view("\0", 1), 2);
    const std::string_view text = parts[0];

    StringToCardRecordList(text); // the saved game's own list form, which has no checks of its own

    std::string solverError;
    const std::optional<std::vector<CardRecord>> deal = ReadDealText(text);
    const std::optional<Deal> solverDeal = Deal::FromText(text, &solverError);
    fuzz::Require(deal.has_value() == solverDeal.has_value(), "the game and the solver take the same deal texts",
                  deal ? "the solver refuses: " + solverError : "the game refuses it");
    if (!deal) return 0;

    const std::string written = CardRecordListToString(*deal);
    fuzz::Require(written == solverDeal->ToText(), "the game and the solver read the same deal", written);
    fuzz::Require(ReadDealText(written) == deal, "a deal's text reads back as the same deal", written);
    RequireCached(text, *deal);
    if (parts.size() > 1) ReplaySteps(*solverDeal, parts[1]);
    return 0;
}
