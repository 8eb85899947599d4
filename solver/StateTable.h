#pragma once
// The search's closed set: 64-bit position keys in one open-addressing table that doubles
// as it fills, up to a byte limit. Key 0 is reserved for empty slots (a zero key is stored
// as 1). Two positions with the same 64-bit key count as one: at the few tens of millions
// of keys a search can hold, the chance of any such clash is below one in a million.

#include <cstddef>
#include <cstdint>

namespace corvella {

class StateTable {
public:
    enum class InsertResult { Added, Present, Full };

    explicit StateTable(size_t byteLimit);

    InsertResult Insert(uint64_t key);
    bool Contains(uint64_t key) const;
    // Forgets every key and returns to the first, small allocation.
    void Clear();
    // Starts loading the slot where `key` would be, so that a later call finds it cached.
    void Prefetch(uint64_t key) const {
        if (key == 0) key = 1;
        __builtin_prefetch(&slots[static_cast<size_t>(key ^ (key >> 29)) & mask]);
    }
    size_t Count() const { return count; }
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
