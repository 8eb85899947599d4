#include "solver/StateTable.h"

#include <algorithm>

namespace corvella {

namespace {
constexpr size_t FirstCapacity = size_t{1} << 14;
}

StateTable::StateTable(size_t limit) : byteLimit(limit) { Clear(); }

void StateTable::Clear() {
    slots.reset();
    capacity = FirstCapacity;
    mask = capacity - 1;
    count = 0;
    growAt = capacity / 2;
    slots = std::make_unique<uint64_t[]>(capacity);
    peakBytes = std::max(peakBytes, Bytes());
}

StateTable::InsertResult StateTable::Insert(uint64_t key) {
    if (key == 0) key = 1;
    if (count >= growAt && !Grow()) return InsertResult::Full;
    size_t i = static_cast<size_t>(key ^ (key >> 29)) & mask;
    for (;;) {
        uint64_t slot = slots[i];
        if (slot == key) return InsertResult::Present;
        if (slot == 0) {
            slots[i] = key;
            ++count;
            return InsertResult::Added;
        }
        i = (i + 1) & mask;
    }
}

bool StateTable::Contains(uint64_t key) const {
    if (key == 0) key = 1;
    for (size_t i = static_cast<size_t>(key ^ (key >> 29)) & mask;; i = (i + 1) & mask) {
        if (slots[i] == key) return true;
        if (slots[i] == 0) return false;
    }
}

bool StateTable::Grow() {
    size_t next = capacity * 2;
    if (next * sizeof(uint64_t) > byteLimit) {
        // At the byte limit the table fills to three quarters, then refuses keys.
        size_t last = capacity - capacity / 4;
        if (growAt >= last) return false;
        growAt = last;
        return true;
    }
    std::unique_ptr<uint64_t[]> bigger = std::make_unique<uint64_t[]>(next);
    size_t nextMask = next - 1;
    size_t held = (capacity + next) * sizeof(uint64_t);
    if (held > peakBytes) peakBytes = held;
    for (size_t j = 0; j < capacity; ++j) {
        uint64_t key = slots[j];
        if (key == 0) continue;
        size_t i = static_cast<size_t>(key ^ (key >> 29)) & nextMask;
        while (bigger[i] != 0) i = (i + 1) & nextMask;
        bigger[i] = key;
    }
    slots = std::move(bigger);
    capacity = next;
    mask = nextMask;
    growAt = capacity / 2;
    return true;
}

} // namespace corvella
