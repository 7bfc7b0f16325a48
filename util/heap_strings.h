#pragma once
// Strings kept on the heap in exactly their length plus one byte, and heap requests
// that report failure instead of stopping the program.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace util {

// A block of L + 1 bytes on the host heap: the length byte, then the characters.
// Null reads as the empty string.
using HEAPSTRING = uint8_t*;

HEAPSTRING STRINGTOHEAP(std::string_view text);  // null when the largest free block is too small
std::string STRINGFROMHEAP(HEAPSTRING ref);
void DISPOSESTRING(HEAPSTRING ref);

// The heap's total free bytes and its largest free block.
int32_t MEMAVAIL();
int32_t MAXAVAIL();

// Blocks are packed byte by byte unless an alignment is asked for: a table read
// through a typed pointer asks for its element's. The bytes skipped to get there stay
// free, so the free-byte count is exact all the same.
constexpr size_t RECORD_ALIGNMENT = alignof(std::max_align_t);

bool GETMEMCHECK(void*& ref, size_t size, size_t alignment = 1);
void FREEMEMCHECK(void*& ref, size_t size);

// A plain heap request: the program ends with run-time error 203 when it cannot be met.
void* GETMEM(size_t size, std::string_view location, size_t alignment = RECORD_ALIGNMENT);
void FREEMEM(void*& ref, size_t size);

// Typed forms, for blocks that hold a record or a table.
template <typename T>
bool GETMEMCHECK(T*& ref, size_t size = sizeof(T)) {
    void* raw = nullptr;
    const bool ok = GETMEMCHECK(raw, size, alignof(T));
    ref = static_cast<T*>(raw);
    return ok;
}
template <typename T>
void FREEMEMCHECK(T*& ref, size_t size = sizeof(T)) {
    void* raw = ref;
    FREEMEMCHECK(raw, size);
    ref = nullptr;
}

}  // namespace util
