#include "core/WinnabilityWatch.h"

#include "core/SolverPosition.h"
#include "model/GameModes.h"

#include <utility>

namespace corvella {

SolveOptions WinnabilityWatch::SearchOptions(int drawCount) {
    SolveOptions options;
    options.DrawCount = drawCount;
    options.NodeLimit = PositionBudget;
    // The closed set of one search, 48 MB at most while it grows: what a phone can spare.
    options.TableByteLimit = size_t{32} << 20;
    return options;
}

void WinnabilityWatch::Follow(const TableRules& rules, bool watching, double dt) {
    sinceDeal += dt;
    if (!watching) {
        search.reset();
        known = false;
        return;
    }
    const bool same = known && rules.History().size() == table.History().size() && rules.Piles() == table.Piles() &&
                      rules.Terms().DrawCount == table.Terms().DrawCount &&
                      rules.Terms().Scoring == table.Terms().Scoring;
    if (!same) NewPosition(rules);
}

void WinnabilityWatch::Forget() {
    known = false;
    verdict = SolveOutcome::Unknown;
    line.clear();
    winnableMark = lostMark = -1;
    lineBackStuck = false;
    sinceDeal = 0;
    search.reset();
}

void WinnabilityWatch::NewPosition(const TableRules& rules) {
    const bool sameGame =
        known && rules.Terms().DrawCount == table.Terms().DrawCount && rules.Terms().Scoring == table.Terms().Scoring;
    if (!sameGame) {
        // Other terms (the draw count changed in play) make another game of the same deal;
        // the quiet start still counts from the deal.
        const double quiet = sinceDeal;
        Forget();
        sinceDeal = quiet;
    }
    const bool onTheLine = sameGame && verdict == SolveOutcome::Win && FollowsTheLine(rules);
    const long length = static_cast<long>(rules.History().size());
    // An undo below a mark takes it down with the table: the position there is on the line.
    if (lostMark > length) lostMark = -1;
    if (winnableMark > length) winnableMark = length;
    if (lostMark >= 0 && winnableMark >= lostMark) winnableMark = -1;

    std::vector<SolutionStep> rest;
    if (onTheLine) rest.assign(line.begin() + 1, line.end());
    line = std::move(rest);
    search.reset();
    table = rules;
    known = true;
    lineBackStuck = false;

    if (lostMark >= 0) {
        verdict = SolveOutcome::Lose;
        SearchBackAlongTheLine();
        return;
    }
    if (onTheLine) {
        verdict = SolveOutcome::Win;
        winnableMark = length;
        return;
    }
    // A position before one proven winnable is winnable; its line is still searched for the
    // smart hint.
    verdict = winnableMark == length ? SolveOutcome::Win : SolveOutcome::Unknown;
    StartSearch(table, Target::Table);
}

bool WinnabilityWatch::FollowsTheLine(const TableRules& rules) const {
    if (line.empty() || rules.History().size() != table.History().size() + 1) return false;
    TableRules next = table;
    return PlayStep(next, line.front()) && next.Piles() == rules.Piles();
}

void WinnabilityWatch::StartSearch(const TableRules& position, Target target) {
    searching = target;
    searched = position;
    searchedLength = static_cast<long>(position.History().size());
    const int draw = position.Terms().DrawCount == DrawCount::Three ? 3 : 1;
    const WatchSearch::Runner runner =
        InBackground && WatchSearch::ThreadsAvailable() ? WatchSearch::Runner::Worker : WatchSearch::Runner::Frames;
    SolveOptions options = SearchOptions(draw);
    // In frames a doubling of the closed set would stall one of them: it grows by pieces.
    options.SpreadTableGrowth = runner == WatchSearch::Runner::Frames;
    search = std::make_unique<WatchSearch>(runner, options, SolverLayout(position.Piles()));
}

void WinnabilityWatch::Work(bool busyFrame) {
    if (!search) return;
    if (search->InFrames()) {
        if (!InBackground) search->WorkPositions(PositionsPerFrame);
        else if (!busyFrame) search->WorkFor(SliceSeconds);
    }
    if (!search->Done()) return;
    std::unique_ptr<WatchSearch> finished = std::move(search);
    TakeVerdict(finished->Result());
}

bool WinnabilityWatch::Allowed(const SolveResult& result, const TableRules& position) const {
    const int passes = position.Tally().PassesLeft;
    return passes < 0 || RedealsIn(result.Steps) <= passes - 1;
}

void WinnabilityWatch::TakeVerdict(const SolveResult& result) {
    const bool won = result.Outcome == SolveOutcome::Win && Allowed(result, searched);
    const bool lost = result.Outcome == SolveOutcome::Lose;
    if (searching == Target::Table) {
        if (won) {
            verdict = SolveOutcome::Win;
            line = result.Steps;
            winnableMark = searchedLength;
        } else if (lost) {
            verdict = SolveOutcome::Lose;
            line.clear();
            lostMark = searchedLength;
            if (winnableMark >= lostMark) winnableMark = -1;
            SearchBackAlongTheLine();
        }
        return;
    }
    if (won && searchedLength > winnableMark) winnableMark = searchedLength;
    else if (lost && searchedLength < lostMark) lostMark = searchedLength;
    else if (!won && !lost) lineBackStuck = true;
    SearchBackAlongTheLine();
}

void WinnabilityWatch::SearchBackAlongTheLine() {
    // Positions between the marks are unproven; the one halfway is searched next. With no
    // winnable position known the stretch reaches back to the deal.
    const long low = winnableMark, high = lostMark;
    if (lineBackStuck || high < 0 || high - low <= 1) return;
    const long probe = low + (high - low + 1) / 2;
    TableRules back = table;
    for (long length = static_cast<long>(back.History().size()); length > probe; --length) back.Undo();
    if (static_cast<long>(back.History().size()) != probe) return;
    StartSearch(back, Target::LineBack);
}

std::optional<int> WinnabilityWatch::UndosToWinnable() const {
    if (verdict != SolveOutcome::Lose || winnableMark < 0 || !known) return std::nullopt;
    return static_cast<int>(static_cast<long>(table.History().size()) - winnableMark);
}

} // namespace corvella
