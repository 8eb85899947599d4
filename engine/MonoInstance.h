#pragma once
// A component of which one instance exists at a time, reached through T::Instance().
// The instance registers itself in the run's context when it is made and unregisters when
// it goes, so the pointer never outlives its component (a newer instance replaces an older
// one). With no context alive there is no instance.

#include "engine/RunContext.h"

namespace corvella {

template <class T>
class MonoInstance {
public:
    // The base is stored and cast on the way out: casting `this` to T inside the base's
    // own constructor would name an object whose T part does not exist yet.
    static T* Instance() {
        RunContext* context = RunContext::CurrentOrNull();
        return context != nullptr ? static_cast<T*>(context->Get<Slot>().Instance) : nullptr;
    }

protected:
    MonoInstance() { RunContext::Current().Get<Slot>().Instance = this; }
    ~MonoInstance() {
        RunContext* context = RunContext::CurrentOrNull();
        if (context == nullptr) return;
        Slot& slot = context->Get<Slot>();
        if (slot.Instance == this) slot.Instance = nullptr;
    }
    MonoInstance(const MonoInstance&) = delete;
    MonoInstance& operator=(const MonoInstance&) = delete;

private:
    struct Slot {
        MonoInstance* Instance = nullptr;
    };
};

} // namespace corvella
