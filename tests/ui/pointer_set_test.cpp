// The set behind the registry of valid plugins: after any sequence of insertions and removals it
// answers exactly as a plain set does, for neighbouring addresses, addresses above 4 GB and
// addresses that were removed and come back.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "core/PointerSet.h"

namespace {

const void* Address(std::uintptr_t value) {
    return reinterpret_cast<const void*>(value);
}

TEST(PointerSetTest, AnswersAsAPlainSetAfterRandomChanges) {
    std::vector<const void*> pool;
    for (std::uintptr_t i = 0; i < 600; ++i)
        pool.push_back(Address(0x10000 + i * 8));  // neighbours, as heap objects lie
    for (std::uintptr_t i = 0; i < 200; ++i)
        pool.push_back(Address(0x40000 + i * 4096));  // one per page: the low bits alike
    if (sizeof(void*) == 8) {
        for (std::uint64_t i = 0; i < 200; ++i)
            pool.push_back(Address(static_cast<std::uintptr_t>(0x7FF000000000ULL + i * 0x10000)));
    }
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed);
        PointerSet set;
        std::set<const void*> expected;
        for (int step = 0; step < 20000; ++step) {
            const void* pointer = pool[random() % pool.size()];
            // Growth first, then a long stretch of churn that leaves many removed entries behind.
            const bool insert = step < 3000 ? random() % 4 != 0 : random() % 2 == 0;
            if (insert) {
                EXPECT_EQ(set.Insert(pointer), expected.insert(pointer).second) << seed << " " << step;
            } else {
                EXPECT_EQ(set.Erase(pointer), expected.erase(pointer) == 1) << seed << " " << step;
            }
            ASSERT_EQ(set.size(), expected.size()) << seed << " " << step;
        }
        for (const void* pointer : pool)
            EXPECT_EQ(set.Contains(pointer), expected.count(pointer) == 1) << seed;
    }
}

TEST(PointerSetTest, NullAndTheRemovedMarkerAreNeverMembers) {
    PointerSet set;
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Erase(Address(8)));
    for (const void* pointer : {Address(0), Address(1)}) {
        EXPECT_FALSE(set.Insert(pointer));
        EXPECT_FALSE(set.Contains(pointer));
        EXPECT_FALSE(set.Erase(pointer));
    }
    EXPECT_TRUE(set.Insert(Address(8)));
    EXPECT_TRUE(set.Erase(Address(8)));
    EXPECT_FALSE(set.Contains(Address(1)));  // the slot now holds the marker
    EXPECT_EQ(set.size(), 0u);
}

}  // namespace
