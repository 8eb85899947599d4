#pragma once
// The search's closed set: position keys in one open-addressing table that doubles as it
// fills, up to a byte limit. A slot holds a key's upper 47 bits and, in the lower 17, the
// waste classes the position was seen with (see the solver: one class covers others, so a
// position is "present" when a class covering it was seen). Two positions whose keys share
// those 47 bits and meet in a probe count as one: at the few tens of millions of keys a
// search holds, with a couple of slots probed per look-up, the chance of any such clash in
// a search is a few in a million.
//
// Doubling moves every key at once, which takes tens of milliseconds once the table is large.
// A table made to spread its growth instead zeroes the bigger table and moves the keys a
// little at each insert, looking keys up in both meanwhile; it holds the same keys with the
// same classes at every step, so a search sees no difference but the even pace.

#include <cstddef>
#include <cstdint>

namespace corvella {

class StateTable {
public:
    enum class InsertResult { Added, Present, Full };

    explicit StateTable(size_t byteLimit, bool spreadGrowth = false);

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
    size_t Bytes() const { return (capacity + nextCapacity) * sizeof(uint64_t); }
    size_t PeakBytes() const { return peakBytes; }

private:
    // Zeroed slot storage; large blocks are asked for in huge pages, since the look-ups land
    // all over the table and would otherwise miss the address cache on most of them.
    class Slots {
    public:
        Slots() = default;
        // Zeroed, unless `zeroed` is false: then the owner zeroes them before use.
        explicit Slots(size_t count, bool zeroed = true);
        ~Slots();
        Slots(Slots&& other) noexcept;
        Slots& operator=(Slots&& other) noexcept;
        Slots(const Slots&) = delete;
        Slots& operator=(const Slots&) = delete;
        uint64_t& operator[](size_t i) const { return data[i]; }
        uint64_t* Data() const { return data; }
        bool Zeroed() const { return zeroedAtBirth; }

    private:
        void Release();
        uint64_t* data = nullptr;
        size_t bytes = 0;
        bool mapped = false;
        bool zeroedAtBirth = true;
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
    // Spread growth: begins it, and does one insert's share of it (zeroing the bigger table,
    // then moving old slots into it).
    void BeginSpreadGrowth(size_t next);
    void StepGrowth();
    bool Migrating() const { return nextCapacity != 0 && zeroedSlots == nextCapacity; }
    // Where the key's tag lies in the slots (or the empty slot that ends its probe).
    static size_t Probe(const Slots& in, size_t slotMask, uint64_t tag);

    size_t byteLimit;
    bool spread = false;
    size_t capacity = 0;
    size_t mask = 0;
    size_t count = 0;
    size_t growAt = 0;
    size_t peakBytes = 0;
    Slots slots;
    // The bigger table while spread growth runs (nextCapacity 0 when none runs): its slots
    // zeroed so far, then the old slots moved so far.
    Slots nextSlots;
    size_t nextCapacity = 0;
    size_t zeroedSlots = 0;
    size_t movedSlots = 0;
};

} // namespace corvella
