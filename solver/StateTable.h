#pragma once
// The search's closed set: position keys in one open-addressing table that doubles as it
// fills, up to a byte limit. A slot holds a key's upper 47 bits and, in the lower 17, the
// waste classes the position was seen with (see the solver: one class covers others, so a
// position is "present" when a class covering it was seen). Two positions whose keys share
// those 47 bits and meet in a probe count as one: at the few tens of millions of keys a
// search holds, with a couple of slots probed per look-up, the chance of any such clash in
// a search is a few in a million.

#include <cstddef>
#include <cstdint>

namespace corvella {

class StateTable {
public:
    enum class InsertResult { Added, Present, Full };

    explicit StateTable(size_t byteLimit);

    static constexpr int WasteClasses = 17;

    // Records the key with the waste class; Present when a covering class was seen.
    InsertResult Insert(uint64_t key, int wasteClass);
    bool Contains(uint64_t key, int wasteClass) const;
    // Forgets every key and returns to the first, small allocation.
    void Clear();
    // Starts loading the slot where `key` would be, so that a later call finds it cached.
    void Prefetch(uint64_t key) const { __builtin_prefetch(&slots[Home(key) & mask]); }
    size_t Count() const { return count; } // keys, each with one or more waste classes
    // Bytes held now, and the most held at once (growth briefly holds the old table too).
    size_t Bytes() const { return capacity * sizeof(uint64_t); }
    size_t PeakBytes() const { return peakBytes; }

private:
    // Zeroed slot storage; large blocks are asked for in huge pages, since the look-ups land
    // all over the table and would otherwise miss the address cache on most of them.
    class Slots {
    public:
        Slots() = default;
        explicit Slots(size_t count);
        ~Slots();
        Slots(Slots&& other) noexcept;
        Slots& operator=(Slots&& other) noexcept;
        Slots(const Slots&) = delete;
        Slots& operator=(const Slots&) = delete;
        uint64_t& operator[](size_t i) const { return data[i]; }
        uint64_t* Data() const { return data; }

    private:
        void Release();
        uint64_t* data = nullptr;
        size_t bytes = 0;
        bool mapped = false;
    };

    static constexpr uint64_t ClassBits = (uint64_t{1} << WasteClasses) - 1;
    static uint64_t Tag(uint64_t key) { return key & ~ClassBits; }
    static size_t Home(uint64_t key) {
        uint64_t tag = Tag(key);
        return static_cast<size_t>(tag ^ (tag >> 29));
    }
    // The classes whose having been seen covers `wasteClass`.
    static uint64_t Covers(int wasteClass);
    bool Grow();

    size_t byteLimit;
    size_t capacity = 0;
    size_t mask = 0;
    size_t count = 0;
    size_t growAt = 0;
    size_t peakBytes = 0;
    Slots slots;
};

} // namespace corvella
