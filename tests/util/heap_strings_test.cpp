// Heap strings and checked allocation, seen through the host heap's own counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/heap.h"
#include "support/host_fixture.h"
#include "util/heap_strings.h"

namespace {

// Runs with the default heap capacity, roomy enough for the longest string.
class HeapStrings : public HostFixture {};

class SmallHeap : public HostFixture {
protected:
    // Set in the constructor because SetUp sizes the heap from it. With 100 bytes the tests can
    // fill the heap exactly.
    SmallHeap() { heapCapacity = 100; }
};

TEST_F(HeapStrings, EachStringTakesItsLengthPlusOneByte) {
    // Size follows the text that is kept: 300 characters are cut to 255 and take 256 bytes. The
    // text with a zero byte is built with an explicit length, and shows that a zero does not end a
    // string.
    const struct { std::string text; size_t bytes; std::string readBack; } cases[] = {
        {"", 1, ""},
        {"abc", 4, "abc"},
        {std::string(255, 'x'), 256, std::string(255, 'x')},
        {std::string(300, 'y'), 256, std::string(255, 'y')},  // a short string holds 255 at most
        {std::string("\0\r\xFF", 3), 4, std::string("\0\r\xFF", 3)},
    };
    for (const auto& c : cases) {
        const size_t before = host::heap::freeBytes();
        util::HEAPSTRING ref = util::STRINGTOHEAP(c.text);
        ASSERT_NE(ref, nullptr);
        // The heap shrinks by exactly the string's own size, with no rounding up.
        EXPECT_EQ(before - host::heap::freeBytes(), c.bytes) << c.text.size() << " characters";
        EXPECT_EQ(util::STRINGFROMHEAP(ref), c.readBack);
        util::DISPOSESTRING(ref);
        // Disposing takes no size, yet must return as many bytes as were taken, also for the
        // string that was cut.
        EXPECT_EQ(host::heap::freeBytes(), before);
    }
}

// Null is what a failed STRINGTOHEAP returns, so reading and disposing it have to be harmless.
TEST_F(HeapStrings, NullReadsEmptyAndDisposesToNothing) {
    const size_t before = host::heap::freeBytes();
    EXPECT_EQ(util::STRINGFROMHEAP(nullptr), "");
    util::DISPOSESTRING(nullptr);
    EXPECT_EQ(host::heap::freeBytes(), before);
}

TEST_F(SmallHeap, AFullHeapGivesNullAndAllocatesNothing) {
    util::HEAPSTRING filler = util::STRINGTOHEAP(std::string(99, 'f'));  // exactly the 100 bytes
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(host::heap::freeBytes(), 0u);
    // Even an empty string needs one byte, and none is left.
    EXPECT_EQ(util::STRINGTOHEAP(""), nullptr);
    util::DISPOSESTRING(filler);
    EXPECT_EQ(host::heap::freeBytes(), 100u);
}

TEST_F(SmallHeap, TheLargestBlockDecidesNotTheTotal) {
    // Four blocks of 25; freeing the first and third leaves 50 free bytes in two holes.
    std::vector<void*> blocks(4);
    // Fills the heap to the last byte, so the only free space later is the two holes.
    for (void*& block : blocks) ASSERT_TRUE(util::GETMEMCHECK(block, 25));
    util::FREEMEMCHECK(blocks[0], 25);
    util::FREEMEMCHECK(blocks[2], 25);
    EXPECT_EQ(util::MEMAVAIL(), 50);
    EXPECT_EQ(util::MAXAVAIL(), 25);

    EXPECT_EQ(util::STRINGTOHEAP(std::string(25, 'z')), nullptr);  // needs 26
    // With its extra byte this takes 25, filling one hole exactly and leaving the other.
    util::HEAPSTRING fits = util::STRINGTOHEAP(std::string(24, 'z'));
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(util::MEMAVAIL(), 25);
    util::DISPOSESTRING(fits);
}

TEST_F(SmallHeap, CheckedAllocationReportsFailureAndGoesOn) {
    void* ref = &ref;  // whatever it held before, a failure leaves it null
    EXPECT_FALSE(util::GETMEMCHECK(ref, 101));
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(host::heap::freeBytes(), 100u);

    // A request for exactly what is free succeeds; the limit is inclusive.
    EXPECT_TRUE(util::GETMEMCHECK(ref, 100));
    EXPECT_NE(ref, nullptr);
    EXPECT_EQ(host::heap::freeBytes(), 0u);

    // The caller must pass the size it asked for. The reference is set to null, which makes the
    // repeated call below harmless.
    util::FREEMEMCHECK(ref, 100);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(host::heap::freeBytes(), 100u);
    util::FREEMEMCHECK(ref, 100);  // a null reference: nothing is given back twice
    EXPECT_EQ(host::heap::freeBytes(), 100u);
}

// The size comes from the pointer's type: two records of 40 bytes leave 20, so the third fails.
TEST_F(SmallHeap, TypedCheckedAllocationTakesTheRecordSize) {
    struct Record { char bytes[40]; };
    Record* record = nullptr;
    ASSERT_TRUE(util::GETMEMCHECK(record));
    EXPECT_EQ(host::heap::freeBytes(), 60u);
    Record* second = nullptr;
    ASSERT_TRUE(util::GETMEMCHECK(second));
    Record* third = nullptr;
    EXPECT_FALSE(util::GETMEMCHECK(third));
    util::FREEMEMCHECK(record);
    util::FREEMEMCHECK(second);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(host::heap::freeBytes(), 100u);
}

// GETMEM has no failure result: it ends the program. The run helper catches that end and gives the
// exit code, or RETURNED when the body finishes normally.
TEST_F(SmallHeap, APlainRequestThatCannotBeMetEndsWithRuntimeError203) {
    void* block = nullptr;
    EXPECT_EQ(run([&] { block = util::GETMEM(60, "FIRST"); }), RETURNED);
    EXPECT_EQ(host::heap::freeBytes(), 40u);

    // Only 40 bytes are left for 60. The name passed in reappears in the report.
    EXPECT_EQ(run([] { util::GETMEM(60, "QEXPICK"); }), 203);
    EXPECT_EQ(lastReport, "Runtime error 203 at QEXPICK.");

    util::FREEMEM(block, 60);
    EXPECT_EQ(block, nullptr);
    // The full 100 shows that the failed request had taken nothing.
    EXPECT_EQ(host::heap::freeBytes(), 100u);
}

}  // namespace
