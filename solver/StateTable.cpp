#include "solver/StateTable.h"

#include <algorithm>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace corvella {

namespace {
constexpr size_t FirstCapacity = size_t{1} << 14;
}

StateTable::Slots::Slots(size_t count) : bytes(count * sizeof(uint64_t)) {
#if defined(__linux__)
    constexpr size_t HugePage = size_t{2} << 20;
    if (bytes >= HugePage) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            madvise(block, bytes, MADV_HUGEPAGE); // a hint; without it the table still works
            data = static_cast<uint64_t*>(block);
            mapped = true;
            return;
        }
    }
#endif
    data = new uint64_t[count]();
}

StateTable::Slots::~Slots() { Release(); }

StateTable::Slots::Slots(Slots&& other) noexcept
    : data(std::exchange(other.data, nullptr)), bytes(std::exchange(other.bytes, 0)), mapped(std::exchange(other.mapped, false)) {}

StateTable::Slots& StateTable::Slots::operator=(Slots&& other) noexcept {
    if (this != &other) {
        Release();
        data = std::exchange(other.data, nullptr);
        bytes = std::exchange(other.bytes, 0);
        mapped = std::exchange(other.mapped, false);
    }
    return *this;
}

void StateTable::Slots::Release() {
#if defined(__linux__)
    if (mapped) {
        munmap(data, bytes);
        data = nullptr;
        return;
    }
#endif
    delete[] data;
    data = nullptr;
}

StateTable::StateTable(size_t limit) : byteLimit(limit) { Clear(); }

void StateTable::Clear() {
    slots = Slots();
    capacity = FirstCapacity;
    mask = capacity - 1;
    count = 0;
    growAt = capacity / 2;
    slots = Slots(capacity);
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
    Slots bigger(next);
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
