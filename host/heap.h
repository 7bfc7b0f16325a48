#pragma once
// The program's heap: a fixed amount of memory, handed out in blocks of exactly the
// size asked for, that can tell its total free bytes and its largest free block.
// Running short is real here, so the low-memory paths above keep their meaning.
#include <cstddef>

namespace host::heap {

// Holds the largest legal issue (10000 lines of 255 characters and their length
// bytes, about 2.6 MB) and everything else the reader keeps, with room to spare.
constexpr size_t DEFAULT_CAPACITY = 4 * 1024 * 1024;

void reset(size_t capacity = DEFAULT_CAPACITY);  // a new, empty heap
// nullptr when no free block can hold it. A block for a record with wider fields asks
// for their alignment; the bytes skipped to reach it stay free.
void* allocate(size_t size, size_t alignment = 1);
void release(void* block, size_t size);          // the size it was allocated with
size_t freeBytes();
size_t largestBlock();
size_t capacity();

}  // namespace host::heap
