#pragma once
// A list of listeners without arguments, raised in the order they were added. A listener
// may add or remove listeners while the list is raised: one added then waits for the next
// raise, one removed before its turn is skipped.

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

} // namespace corvella
