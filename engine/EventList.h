#pragma once
// A list of listeners without arguments, raised in the order they were added. A listener
// may add or remove listeners while the list is raised: one added then waits for the next
// raise, one removed before its turn is skipped.

#include "engine/RunContext.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace corvella {

class EventList {
public:
    using Listener = std::function<void()>;

    // Returns a handle for RemoveListener (never 0).
    int AddListener(Listener listener) {
        int handle = nextHandle++;
        listeners.emplace_back(handle, std::move(listener));
        return handle;
    }
    void RemoveListener(int handle) {
        std::erase_if(listeners, [handle](const auto& entry) { return entry.first == handle; });
    }
    void RemoveAllListeners() { listeners.clear(); }
    size_t Count() const { return listeners.size(); }

    void Invoke() const {
        if (listeners.empty()) return;
        std::vector<int> handles;
        handles.reserve(listeners.size());
        for (const auto& entry : listeners) handles.push_back(entry.first);
        for (int handle : handles) {
            auto it = std::find_if(listeners.begin(), listeners.end(),
                                   [handle](const auto& entry) { return entry.first == handle; });
            if (it == listeners.end()) continue;
            Listener listener = it->second; // a copy: the call may remove it
            if (listener) listener();
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners;
    int nextHandle = 1;
};

// An event list kept in the run's context (engine/RunState.h), for a static member: each
// run starts with no listeners. Removing after the run has gone does nothing.
template <class Tag>
class RunEventList {
public:
    using Listener = EventList::Listener;

    int AddListener(Listener listener) { return List().AddListener(std::move(listener)); }
    void RemoveListener(int handle) {
        if (RunContext* context = RunContext::CurrentOrNull()) context->Get<Holder>().Value.RemoveListener(handle);
    }
    void RemoveAllListeners() {
        if (RunContext* context = RunContext::CurrentOrNull()) context->Get<Holder>().Value.RemoveAllListeners();
    }
    size_t Count() const { return List().Count(); }
    void Invoke() const { List().Invoke(); }

private:
    struct Holder {
        EventList Value;
    };
    static EventList& List() { return RunContext::Current().Get<Holder>().Value; }
};

} // namespace corvella
