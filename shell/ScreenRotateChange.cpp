#include "shell/ScreenRotateChange.h"

#include <algorithm>

namespace corvella {

int ScreenRotateChange::Subscribe(Handler handler) {
    int handle = nextHandle++;
    handlers.emplace_back(handle, std::move(handler));
    return handle;
}

void ScreenRotateChange::Unsubscribe(int handle) {
    std::erase_if(handlers, [handle](const auto& entry) { return entry.first == handle; });
}

void ScreenRotateChange::Raise(int value) {
    orientation = value;
    // Handlers may change the list; call those of the snapshot that are still subscribed.
    std::vector<int> handles;
    handles.reserve(handlers.size());
    for (const auto& entry : handlers) handles.push_back(entry.first);
    for (int handle : handles) {
        auto it = std::find_if(handlers.begin(), handlers.end(), [handle](const auto& entry) { return entry.first == handle; });
        if (it == handlers.end()) continue;
        Handler handler = it->second; // a copy: the call may unsubscribe it
        if (handler) handler();
    }
}

void ScreenRotateChange::Reset() {
    handlers.clear();
    orientation = 0;
}

} // namespace corvella
