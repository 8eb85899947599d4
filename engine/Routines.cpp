/*
 * Drives resumable step functions from two points of a frame, and turns a list of waits and
 * actions into one such step. A started routine is armed with a wait; RunFrame or RunEndOfFrame
 * finds the wait over, Resume calls the step, and Arm stores the wait it returns until that is
 * Done. While either walk is running, new routines collect in `added` and stopped ones are only
 * marked finished. Compact then drops the finished ones and joins the new ones, so the list never
 * changes size under a walk.
 */
#include "engine/Routines.h"

#include <algorithm>
#include <limits>

namespace corvella {

Sequence& Sequence::Then(std::function<void()> action) {
    // An action right after a wait runs when that wait is over; otherwise it follows the
    // previous action with no wait between them.
    bool afterWait = !entries.empty() && !entries.back().Action && entries.back().Before.Type != Wait::Kind::Done;
    // WaitGame(0.5).Then(A).Then(B) makes two entries: A fills the empty action of the 0.5 s
    // entry, and B gets a Done entry of its own, so both run in the same resume.
    if (afterWait) {
        entries.back().Action = std::move(action);
    } else {
        entries.push_back({Wait::Done(), std::move(action)});
    }
    return *this;
}

Sequence& Sequence::WaitGame(double seconds) {
    entries.push_back({Wait::GameSeconds(seconds), {}});
    return *this;
}
Sequence& Sequence::WaitReal(double seconds) {
    entries.push_back({Wait::RealSeconds(seconds), {}});
    return *this;
}
Sequence& Sequence::WaitFrame() {
    entries.push_back({Wait::NextFrame(), {}});
    return *this;
}
Sequence& Sequence::WaitEndOfFrame() {
    entries.push_back({Wait::EndOfFrame(), {}});
    return *this;
}
Sequence& Sequence::WaitUntil(std::function<bool()> condition) {
    entries.push_back({Wait::Until(std::move(condition)), {}});
    return *this;
}

RoutineStep Sequence::Build() {
    // Each entry is "wait (Done = no wait), then act". The step returns at every real wait
    // and carries on from there when it is resumed.
    struct State {
        std::vector<Entry> Entries;
        size_t Next = 0;
        bool Waited = false;
    };
    // Shared because std::function may be copied: copies of the step advance one common position.
    auto state = std::make_shared<State>();
    state->Entries = std::move(entries);
    return [state]() -> Wait {
        auto& list = state->Entries;
        while (state->Next < list.size()) {
            Entry& entry = list[state->Next];
            // Waited tells the two visits to an entry apart. With a 0.5 s entry, the first call
            // sets it and returns the wait; the next call finds it set, clears it, runs the action
            // and moves on.
            if (!state->Waited && entry.Before.Type != Wait::Kind::Done) {
                state->Waited = true;
                return entry.Before;
            }
            state->Waited = false;
            // Advances before the action runs, so the position already points past this entry.
            ++state->Next;
            if (entry.Action) entry.Action();
        }
        return Wait::Done();
    };
}

RoutineId Routines::Start(NodeId owner, RoutineStep step, Wait first) {
    Entry entry;
    entry.Id = nextId++;
    entry.Owner = owner;
    entry.Step = std::move(step);
    // A first wait of Done finishes the routine here, and its step never runs.
    Arm(entry, std::move(first));
    RoutineId id = entry.Id;
    (running ? added : entries).push_back(std::move(entry));
    return id;
}

void Routines::Arm(Entry& entry, Wait wait) {
    entry.Current = std::move(wait);
    // Time overshot by the previous wait is not carried over: the new wait counts from its full
    // length.
    entry.Remaining = entry.Current.Seconds;
    if (entry.Current.Type == Wait::Kind::Done) entry.Finished = true;
}

void Routines::Stop(RoutineId id) {
    for (auto* list : {&entries, &added}) {
        for (Entry& entry : *list) {
            if (entry.Id == id) entry.Finished = true;
        }
    }
    // During a walk the mark is enough. Erasing here would shift the entries being walked and
    // could destroy the step that is calling Stop.
    if (!running) Compact();
}

void Routines::StopOwnedBy(NodeId owner) {
    // 0 marks routines without an owner, which must not be stopped as a group.
    if (owner == 0) return;
    for (auto* list : {&entries, &added}) {
        for (Entry& entry : *list) {
            if (entry.Owner == owner) entry.Finished = true;
        }
    }
    if (!running) Compact();
}

bool Routines::IsRunning(RoutineId id) const {
    for (const auto* list : {&entries, &added}) {
        for (const Entry& entry : *list) {
            if (entry.Id == id) return !entry.Finished;
        }
    }
    return false;
}

double Routines::SecondsUntilDue(double timeScale) const {
    double due = std::numeric_limits<double>::infinity();
    for (const auto* list : {&entries, &added}) {
        for (const Entry& entry : *list) {
            if (entry.Finished) continue;
            switch (entry.Current.Type) {
            case Wait::Kind::RealSeconds: due = std::min(due, std::max(0.0, entry.Remaining)); break;
            case Wait::Kind::GameSeconds:
                // Half a game second at timeScale 2 is due in 0.25 real seconds. At scale 0 game
                // time stands still, so the wait sets no deadline.
                if (timeScale > 0) due = std::min(due, std::max(0.0, entry.Remaining) / timeScale);
                break;
            case Wait::Kind::Done: break;
            case Wait::Kind::NextFrame:
            case Wait::Kind::EndOfFrame:
            case Wait::Kind::Until: return 0;
            }
        }
    }
    return due;
}

size_t Routines::Count() const {
    size_t count = 0;
    for (const auto* list : {&entries, &added}) {
        for (const Entry& entry : *list) count += entry.Finished ? 0 : 1;
    }
    return count;
}

void Routines::Resume(Entry& entry) {
    // The step may start or stop routines; `entry` stays valid because new ones go to `added`.
    Wait next = entry.Step();
    // A step that stopped its own routine leaves Finished set, and the wait it returned is
    // dropped.
    if (!entry.Finished) Arm(entry, std::move(next));
}

void Routines::RunFrame(double gameDt, double realDt, AliveCheck alive, void* context) {
    running = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        if (entry.Finished) continue;
        // Checked before the wait and the step, so neither a condition nor a step runs for an
        // owner that has gone.
        if (entry.Owner != 0 && !alive(context, entry.Owner)) {
            entry.Finished = true;
            continue;
        }
        bool ready = false;
        switch (entry.Current.Type) {
        case Wait::Kind::NextFrame: ready = true; break;
        case Wait::Kind::GameSeconds:
            entry.Remaining -= gameDt;
            ready = entry.Remaining <= 0;
            break;
        case Wait::Kind::RealSeconds:
            entry.Remaining -= realDt;
            ready = entry.Remaining <= 0;
            break;
        // An Until with no condition counts as met.
        case Wait::Kind::Until: ready = !entry.Current.Condition || entry.Current.Condition(); break;
        // Left for RunEndOfFrame. A routine that starts waiting for the end of the frame during
        // this walk can be resumed there in the same frame.
        case Wait::Kind::EndOfFrame:
        case Wait::Kind::Done: break;
        }
        if (ready) Resume(entries[i]);
    }
    running = false;
    Compact();
}

void Routines::RunEndOfFrame(AliveCheck alive, void* context) {
    running = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        if (entry.Finished || entry.Current.Type != Wait::Kind::EndOfFrame) continue;
        if (entry.Owner != 0 && !alive(context, entry.Owner)) {
            entry.Finished = true;
            continue;
        }
        Resume(entries[i]);
    }
    running = false;
    Compact();
}

void Routines::Compact() {
    // remove_if keeps the order of the survivors and new ones are appended, so routines run in the
    // order they were started.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.Finished; }),
                  entries.end());
    if (!added.empty()) {
        for (Entry& entry : added) {
            // One started and stopped within the same walk is discarded here without having run.
            if (!entry.Finished) entries.push_back(std::move(entry));
        }
        added.clear();
    }
}

} // namespace corvella
