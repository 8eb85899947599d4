#include "solver/StateTable.h"

#include <algorithm>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace corvella {

namespace {
constexpr size_t FirstCapacity = size_t{1} << 14;
// Spread growth's share per insert, well under a microsecond: the growth ends long before
// the old table fills (its keys move while the count rises by a fiftieth of its capacity).
constexpr size_t ZeroPerInsert = 512;
constexpr size_t MovePerInsert = 64;
} // namespace

StateTable::Slots::Slots(size_t count, bool zeroed) : bytes(count * sizeof(uint64_t)) {
#if defined(__linux__)
    constexpr size_t HugePage = size_t{2} << 20;
    // Slots the owner zeroes piece by piece are left to the allocator: a mapping's first
    // touches would come in huge pages, a stall each.
    if (zeroed && bytes >= HugePage) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            madvise(block, bytes, MADV_HUGEPAGE); // a hint; without it the table still works
            data = static_cast<uint64_t*>(block);
            mapped = true;
            return;
        }
    }
#endif
    zeroedAtBirth = zeroed;
    data = zeroed ? new uint64_t[count]() : new uint64_t[count];
}

StateTable::Slots::~Slots() { Release(); }

StateTable::Slots::Slots(Slots&& other) noexcept
    : data(std::exchange(other.data, nullptr)), bytes(std::exchange(other.bytes, 0)),
      mapped(std::exchange(other.mapped, false)), zeroedAtBirth(std::exchange(other.zeroedAtBirth, true)) {}

StateTable::Slots& StateTable::Slots::operator=(Slots&& other) noexcept {
    if (this != &other) {
        Release();
        data = std::exchange(other.data, nullptr);
        bytes = std::exchange(other.bytes, 0);
        mapped = std::exchange(other.mapped, false);
        zeroedAtBirth = std::exchange(other.zeroedAtBirth, true);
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

StateTable::StateTable(size_t limit, bool spreadGrowth) : byteLimit(limit), spread(spreadGrowth) { Clear(); }

void StateTable::Clear() {
    slots = Slots();
    nextSlots = Slots();
    nextCapacity = zeroedSlots = movedSlots = 0;
    capacity = FirstCapacity;
    mask = capacity - 1;
    count = 0;
    growAt = capacity / 2;
    slots = Slots(capacity);
    peakBytes = std::max(peakBytes, Bytes());
}

namespace {
// Class 0 is covered by any class; class k > 0 by the classes 1..k of its parity.
struct CoverTable {
    uint64_t Mask[StateTable::WasteClasses];
    constexpr CoverTable() : Mask{} {
        Mask[0] = (uint64_t{1} << StateTable::WasteClasses) - 1;
        for (int k = 1; k < StateTable::WasteClasses; ++k) {
            for (int c = 2 - k % 2; c <= k; c += 2) Mask[k] |= uint64_t{1} << c;
        }
    }
};
constexpr CoverTable CoverMasks;
} // namespace

uint64_t StateTable::Covers(int wasteClass) { return CoverMasks.Mask[wasteClass]; }

size_t StateTable::Probe(const Slots& in, size_t slotMask, uint64_t tag) {
    size_t i = Home(tag) & slotMask;
    while (in[i] != 0 && Tag(in[i]) != tag) i = (i + 1) & slotMask;
    return i;
}

StateTable::InsertResult StateTable::Insert(uint64_t key, int wasteClass) {
    uint64_t tag = Tag(key), bit = uint64_t{1} << wasteClass;
    if (nextCapacity) StepGrowth();
    if (count >= growAt && !nextCapacity && !Grow()) return InsertResult::Full;
    if (Migrating()) {
        // New keys go into the bigger table; a key not yet moved is still in the old one.
        size_t at = Probe(nextSlots, nextCapacity - 1, tag);
        if (nextSlots[at] == 0) {
            size_t old = Probe(slots, mask, tag);
            if (slots[old] != 0) {
                if (slots[old] & Covers(wasteClass)) return InsertResult::Present;
                slots[old] |= bit;
                return InsertResult::Added;
            }
            nextSlots[at] = tag | bit;
            ++count;
            return InsertResult::Added;
        }
        if (nextSlots[at] & Covers(wasteClass)) return InsertResult::Present;
        nextSlots[at] |= bit;
        return InsertResult::Added;
    }
    for (size_t i = Home(key) & mask;; i = (i + 1) & mask) {
        uint64_t slot = slots[i];
        if (slot == 0) {
            slots[i] = tag | bit;
            ++count;
            return InsertResult::Added;
        }
        if (Tag(slot) == tag) {
            if (slot & Covers(wasteClass)) return InsertResult::Present;
            slots[i] = slot | bit;
            return InsertResult::Added;
        }
    }
}

bool StateTable::Contains(uint64_t key, int wasteClass) const {
    uint64_t tag = Tag(key);
    if (Migrating()) {
        size_t at = Probe(nextSlots, nextCapacity - 1, tag);
        if (nextSlots[at] != 0) return (nextSlots[at] & Covers(wasteClass)) != 0;
    }
    for (size_t i = Home(key) & mask;; i = (i + 1) & mask) {
        uint64_t slot = slots[i];
        if (slot == 0) return false;
        if (Tag(slot) == tag) return (slot & Covers(wasteClass)) != 0;
    }
}

void StateTable::BeginSpreadGrowth(size_t next) {
    nextSlots = Slots(next, false);
    nextCapacity = next;
    zeroedSlots = nextSlots.Zeroed() ? next : 0;
    movedSlots = 0;
    size_t held = (capacity + next) * sizeof(uint64_t);
    if (held > peakBytes) peakBytes = held;
}

void StateTable::StepGrowth() {
    if (zeroedSlots < nextCapacity) {
        size_t end = std::min(nextCapacity, zeroedSlots + ZeroPerInsert);
        std::fill(nextSlots.Data() + zeroedSlots, nextSlots.Data() + end, uint64_t{0});
        zeroedSlots = end;
        return;
    }
    size_t nextMask = nextCapacity - 1;
    for (size_t end = std::min(capacity, movedSlots + MovePerInsert); movedSlots < end; ++movedSlots) {
        uint64_t slot = slots[movedSlots];
        if (slot == 0) continue;
        // Never in the bigger table yet: an insert looks in the old one before adding there.
        size_t i = Home(slot) & nextMask;
        while (nextSlots[i] != 0) i = (i + 1) & nextMask;
        nextSlots[i] = slot;
    }
    if (movedSlots < capacity) return;
    slots = std::move(nextSlots);
    capacity = nextCapacity;
    mask = capacity - 1;
    growAt = capacity / 2;
    nextCapacity = zeroedSlots = movedSlots = 0;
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
    if (spread) {
        BeginSpreadGrowth(next);
        return true;
    }
    Slots bigger(next);
    size_t nextMask = next - 1;
    size_t held = (capacity + next) * sizeof(uint64_t);
    if (held > peakBytes) peakBytes = held;
    for (size_t j = 0; j < capacity; ++j) {
        uint64_t slot = slots[j];
        if (slot == 0) continue;
        size_t i = Home(slot) & nextMask;
        while (bigger[i] != 0) i = (i + 1) & nextMask;
        bigger[i] = slot;
    }
    slots = std::move(bigger);
    capacity = next;
    mask = nextMask;
    growAt = capacity / 2;
    return true;
}

} // namespace corvella
