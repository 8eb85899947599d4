#pragma once
// The state of one run of the game. Everything the game's code reaches through a static
// accessor — the records, the settings, the registries of panels and handlers, the hooks
// between layers and the one-instance components — is a part of the run's context, so each
// run (the application, or one test) starts from nothing and leaves nothing behind.
//
// Each class keeps its part as a plain struct of its own and reaches it with Get<Part>(); a
// part is made on first use and destroyed with its context, newest first. The application
// makes one context for its run and each test fixture its own. A context is the current one
// from its making to its end; making another one in the meantime sets that one current until
// it ends, when the earlier one is current again.

#include <cstddef>
#include <memory>
#include <vector>

namespace corvella {

class RunContext {
public:
    RunContext();
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // The current context. Asking when none lives is a programming error: it is reported on
    // standard error and the process aborts.
    static RunContext& Current();
    static RunContext* CurrentOrNull() { return living.empty() ? nullptr : living.back(); }

    // The part of type Part, made (value-initialised) on first use. Constant time: a type's
    // slot number is given once per process.
    template <class Part>
    Part& Get() {
        const size_t slot = SlotOf<Part>();
        if (slot >= parts.size()) parts.resize(slot + 1);
        if (!parts[slot]) {
            parts[slot] = std::make_unique<Holder<Part>>();
            made.push_back(slot);
        }
        return static_cast<Holder<Part>*>(parts[slot].get())->Value;
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class Part>
    struct Holder final : HolderBase {
        Part Value{};
    };

    template <class Part>
    static size_t SlotOf() {
        static const size_t slot = nextSlot++;
        return slot;
    }

    static inline std::vector<RunContext*> living; // in the order they were made; the last is current
    static inline size_t nextSlot = 0;

    std::vector<std::unique_ptr<HolderBase>> parts; // by slot; empty where not yet used
    std::vector<size_t> made;                       // slots in the order their parts were made
};

} // namespace corvella
