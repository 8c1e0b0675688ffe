// A set of object addresses asked "is this one of ours?" far more often than it changes: the
// registry of valid plugins is asked several times for every plugin painted and every event
// routed. Open addressing over a power-of-two table: a lookup is a multiplication, a shift and a
// probe or two, without the division a prime-sized hash table pays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PointerSet {
public:
    bool Contains(const void* pointer) const {
        if (!IsKey(pointer) || slots_.empty()) return false;
        for (size_t i = Home(pointer);; i = (i + 1) & mask_) {
            if (slots_[i] == pointer) return true;
            if (slots_[i] == kEmpty) return false;
        }
    }

    // False when the pointer was there already (or is not an address: null or the marker below).
    bool Insert(const void* pointer) {
        if (!IsKey(pointer)) return false;
        // Kept at most three quarters full, removed entries counted: every probe ends at an empty
        // slot.
        if ((used_ + 1) * 4 > slots_.size() * 3) Rehash(live_ + 1);
        size_t target = kNone;
        size_t i = Home(pointer);
        for (;; i = (i + 1) & mask_) {
            if (slots_[i] == pointer) return false;
            if (slots_[i] == kEmpty) break;
            if (slots_[i] == Removed() && target == kNone) target = i;
        }
        if (target == kNone) {
            target = i;
            ++used_;
        }
        slots_[target] = pointer;
        ++live_;
        return true;
    }

    // False when the pointer was not there.
    bool Erase(const void* pointer) {
        if (!IsKey(pointer) || slots_.empty()) return false;
        for (size_t i = Home(pointer);; i = (i + 1) & mask_) {
            if (slots_[i] == pointer) {
                slots_[i] = Removed();
                --live_;
                return true;
            }
            if (slots_[i] == kEmpty) return false;
        }
    }

    size_t size() const { return live_; }

private:
    static constexpr const void* kEmpty = nullptr;
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // Marks a removed entry; no object lives at address 1.
    static const void* Removed() { return reinterpret_cast<const void*>(std::uintptr_t{1}); }
    static bool IsKey(const void* pointer) { return pointer != kEmpty && pointer != Removed(); }

    // Fibonacci hashing: the high bits of the product spread neighbouring addresses over the table.
    size_t Home(const void* pointer) const {
        const std::uint64_t product = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)) *
                                      UINT64_C(0x9E3779B97F4A7C15);
        return static_cast<size_t>(product >> shift_);
    }

    // A table for `count` entries at most half full, without the removed ones.
    void Rehash(size_t count) {
        size_t capacity = 16;
        unsigned bits = 4;
        while (capacity < count * 2) {
            capacity *= 2;
            ++bits;
        }
        std::vector<const void*> old(capacity, kEmpty);
        old.swap(slots_);
        mask_ = capacity - 1;
        shift_ = 64 - bits;
        used_ = live_ = 0;
        for (const void* pointer : old) {
            if (IsKey(pointer)) Insert(pointer);
        }
    }

    std::vector<const void*> slots_;
    size_t mask_ = 0;
    unsigned shift_ = 64;
    size_t used_ = 0;  // slots holding an entry or a removed marker
    size_t live_ = 0;  // entries
};
