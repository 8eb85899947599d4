#pragma once
// Static members whose state lives in the run's context (engine/RunContext.h). Declared as
// `static inline RunHook<struct SomeTag, bool()> Name;` they read at the call site like the
// plain static they stand for — assigned, tested, called, compared — while the value itself
// belongs to the current run, so a new run (or test) starts from the default.
//
// The tag names the member: each tag gives one slot of the context.

#include "engine/RunContext.h"

#include <cstddef>
#include <functional>
#include <utility>

namespace corvella {

// A function one layer calls and a higher layer sets. Unset (or with no run alive) it tests
// false; calling it unset is a programming error (std::bad_function_call).
template <class Tag, class Signature>
class RunHook;

template <class Tag, class R, class... Args>
class RunHook<Tag, R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    RunHook& operator=(Function function) {
        Slot() = std::move(function);
        return *this;
    }
    // Clearing is allowed after the run has gone (a component unhooking as it is destroyed).
    RunHook& operator=(std::nullptr_t) {
        if (RunContext* context = RunContext::CurrentOrNull()) context->Get<Holder>().Value = nullptr;
        return *this;
    }
    explicit operator bool() const {
        RunContext* context = RunContext::CurrentOrNull();
        return context != nullptr && static_cast<bool>(context->Get<Holder>().Value);
    }
    R operator()(Args... args) const { return Slot()(std::forward<Args>(args)...); }

private:
    struct Holder {
        Function Value;
    };
    static Function& Slot() { return RunContext::Current().Get<Holder>().Value; }
};

// A number or flag with a whole-number default, read and written like the variable it
// stands for. (The default is an int: not every compiler the game is built with takes a
// floating-point template argument.)
template <class Tag, class T, int Default = 0>
class RunValue {
public:
    operator T() const { return Slot(); }
    RunValue& operator=(T value) {
        Slot() = value;
        return *this;
    }

private:
    struct Holder {
        T Value = static_cast<T>(Default);
    };
    static T& Slot() { return RunContext::Current().Get<Holder>().Value; }
};

} // namespace corvella
