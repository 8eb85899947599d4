/*
 * Keeps the table orientation and its subscribers in the run's context, so both start afresh with
 * a new one; Raise() stores the value and then notifies.
 */
#include "shell/ScreenRotateChange.h"

#include "engine/EventList.h"
#include "engine/RunContext.h"

namespace corvella {

namespace {

struct Subscribers {
    EventList Handlers;
    TableOrientation Orientation = TableOrientation::None;
};

Subscribers& Shared() { return RunContext::Current().Get<Subscribers>(); }

} // namespace

int ScreenRotateChange::Subscribe(Handler handler) { return Shared().Handlers.AddListener(std::move(handler)); }

void ScreenRotateChange::Unsubscribe(int handle) {
    // Panels unsubscribe as they go, which may be after their run's context.
    if (RunContext* context = RunContext::CurrentOrNull()) context->Get<Subscribers>().Handlers.RemoveListener(handle);
}

void ScreenRotateChange::Raise(TableOrientation value) {
    Subscribers& shared = Shared();
    // Stored before Invoke() because handlers take no argument: they read the new value through
    // Orientation(). Raising the same value again still calls them.
    shared.Orientation = value;
    shared.Handlers.Invoke();
}

TableOrientation ScreenRotateChange::Orientation() { return Shared().Orientation; }

size_t ScreenRotateChange::SubscriberCount() { return Shared().Handlers.Count(); }

} // namespace corvella
