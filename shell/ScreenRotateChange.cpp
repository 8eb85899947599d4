#include "shell/ScreenRotateChange.h"

#include "engine/RunContext.h"

#include <algorithm>

namespace corvella {

namespace {

struct Subscribers {
    std::vector<std::pair<int, ScreenRotateChange::Handler>> Handlers;
    int NextHandle = 1;
    TableOrientation Orientation = TableOrientation::None;
};

Subscribers& Shared() { return RunContext::Current().Get<Subscribers>(); }

} // namespace

int ScreenRotateChange::Subscribe(Handler handler) {
    Subscribers& shared = Shared();
    int handle = shared.NextHandle++;
    shared.Handlers.emplace_back(handle, std::move(handler));
    return handle;
}

void ScreenRotateChange::Unsubscribe(int handle) {
    // Panels unsubscribe as they go, which may be after their run's context.
    RunContext* context = RunContext::CurrentOrNull();
    if (context == nullptr) return;
    std::erase_if(context->Get<Subscribers>().Handlers, [handle](const auto& entry) { return entry.first == handle; });
}

void ScreenRotateChange::Raise(TableOrientation value) {
    Subscribers& shared = Shared();
    shared.Orientation = value;
    // Handlers may change the list; call those of the snapshot that are still subscribed.
    std::vector<int> handles;
    handles.reserve(shared.Handlers.size());
    for (const auto& entry : shared.Handlers) handles.push_back(entry.first);
    for (int handle : handles) {
        auto it = std::find_if(shared.Handlers.begin(), shared.Handlers.end(),
                               [handle](const auto& entry) { return entry.first == handle; });
        if (it == shared.Handlers.end()) continue;
        Handler handler = it->second; // a copy: the call may unsubscribe it
        if (handler) handler();
    }
}

TableOrientation ScreenRotateChange::Orientation() { return Shared().Orientation; }

size_t ScreenRotateChange::SubscriberCount() { return Shared().Handlers.size(); }

} // namespace corvella
