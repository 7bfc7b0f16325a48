// The host heap: blocks of exactly the size asked for, first fit by address, freed
// neighbours merged again, and the two counts the layers above rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/heap.h"

namespace {

namespace heap = host::heap;

class Heap : public ::testing::Test {
protected:
    void TearDown() override { heap::reset(); }
    unsigned char* take(size_t size) { return static_cast<unsigned char*>(heap::allocate(size)); }
};

TEST_F(Heap, BlocksTakeExactlyTheirSize) {
    heap::reset(1000);
    EXPECT_EQ(heap::capacity(), 1000u);
    const size_t sizes[] = {1, 2, 255, 256, 7, 0};
    size_t used = 0;
    for (size_t size : sizes) {
        ASSERT_NE(take(size), nullptr) << size;
        used += size == 0 ? 1 : size;  // even an empty block has an address of its own
        EXPECT_EQ(heap::freeBytes(), 1000u - used) << size;
        EXPECT_EQ(heap::largestBlock(), 1000u - used) << "cut from the front of one block";
    }
}

TEST_F(Heap, BlocksDoNotOverlap) {
    heap::reset(64);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 8; ++i) {
        blocks.push_back(take(8));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 'a' + i, 8);
    }
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) EXPECT_EQ(blocks[i][j], 'a' + i);
    }
    EXPECT_EQ(take(1), nullptr);
}

TEST_F(Heap, AFullHeapRefusesAndNothingChanges) {
    heap::reset(100);
    EXPECT_EQ(take(101), nullptr);
    EXPECT_EQ(heap::freeBytes(), 100u);
    unsigned char* all = take(100);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(heap::freeBytes(), 0u);
    EXPECT_EQ(heap::largestBlock(), 0u);
    EXPECT_EQ(take(1), nullptr);
    EXPECT_EQ(take(0), nullptr);
    heap::release(all, 100);
    EXPECT_EQ(heap::largestBlock(), 100u);

    heap::reset(0);
    EXPECT_EQ(heap::freeBytes(), 0u);
    EXPECT_EQ(take(1), nullptr);
}

// Five blocks of 10 in a heap of 50; the pattern says which are freed, in that order,
// and what the heap looks like afterwards.
TEST_F(Heap, FreedNeighboursMerge) {
    const struct { std::vector<int> freed; size_t freeBytes, largest; const char* why; } cases[] = {
        {{1, 3}, 20, 10, "two holes apart"},
        {{1, 2}, 20, 20, "merged with the block before"},
        {{2, 1}, 20, 20, "merged with the block after"},
        {{1, 3, 2}, 30, 30, "merged on both sides at once"},
        {{4}, 10, 10, "a hole before the last block"},
        {{4, 5}, 20, 20, "the last block"},
        {{5, 3, 4, 1, 2}, 50, 50, "all of it back in one block"},
    };
    for (const auto& c : cases) {
        heap::reset(50);
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 5; ++i) blocks.push_back(take(10));
        for (int n : c.freed) heap::release(blocks[n - 1], 10);
        EXPECT_EQ(heap::freeBytes(), c.freeBytes) << c.why;
        EXPECT_EQ(heap::largestBlock(), c.largest) << c.why;
        EXPECT_EQ(take(c.largest + 1), nullptr) << c.why;
        EXPECT_NE(take(c.largest), nullptr) << c.why;
    }
}

TEST_F(Heap, FirstFitTakesTheLowestHoleThatFits) {
    heap::reset(100);
    unsigned char* a = take(10);
    unsigned char* b = take(30);
    unsigned char* c = take(10);
    ASSERT_NE(take(50), nullptr);
    heap::release(a, 10);
    heap::release(b, 30);  // merges with a: one hole of 40 at a's address
    heap::release(c, 10);  // and with c: 50
    EXPECT_EQ(take(5), a);
    EXPECT_EQ(take(45), a + 5);
    EXPECT_EQ(heap::freeBytes(), 0u);
}

TEST_F(Heap, ReleasingNullDoesNothing) {
    heap::reset(10);
    heap::release(nullptr, 10);
    EXPECT_EQ(heap::freeBytes(), 10u);
}

}  // namespace
