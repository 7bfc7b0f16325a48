/*
 * Keeps strings and raw blocks on the host heap, which wants the size again at release, so users
 * of the raw forms must hand back the size they asked for. Strings carry theirs in the length
 * byte. A request that cannot be met yields null or false, except in GETMEM, which raises a
 * run-time error.
 */
#include "util/heap_strings.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "host/heap.h"
#include "host/machine.h"
#include "util/short_string.h"

namespace util {
namespace {

int32_t asLongint(size_t bytes) {
    // Larger counts read as 2147483647; a bare cast could turn them negative.
    return static_cast<int32_t>(std::min<size_t>(bytes, std::numeric_limits<int32_t>::max()));
}

}  // namespace

HEAPSTRING STRINGTOHEAP(std::string_view text) {
    const size_t length = std::min(text.size(), MAX_STRING);
    if (host::heap::largestBlock() < length + 1) return nullptr;
    auto* block = static_cast<uint8_t*>(host::heap::allocate(length + 1));
    if (block == nullptr) return nullptr;
    block[0] = static_cast<uint8_t>(length);
    std::memcpy(block + 1, text.data(), length);
    return block;
}

std::string STRINGFROMHEAP(HEAPSTRING ref) {
    if (ref == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(ref + 1), ref[0]);
}

void DISPOSESTRING(HEAPSTRING ref) {
    if (ref == nullptr) return;
    // The size is rebuilt from the length byte, so changing that byte in place would release the
    // wrong amount: "abc" takes and gives back 4 bytes.
    host::heap::release(ref, size_t{ref[0]} + 1);
}

int32_t MEMAVAIL() { return asLongint(host::heap::freeBytes()); }
int32_t MAXAVAIL() { return asLongint(host::heap::largestBlock()); }

bool GETMEMCHECK(void*& ref, size_t size, size_t alignment) {
    ref = host::heap::allocate(size, alignment);
    return ref != nullptr;
}

void FREEMEMCHECK(void*& ref, size_t size) {
    if (ref == nullptr) return;
    host::heap::release(ref, size);
    ref = nullptr;
}

void* GETMEM(size_t size, std::string_view location, size_t alignment) {
    void* block = host::heap::allocate(size, alignment);
    if (block == nullptr) host::runtimeError(host::ERROR_HEAP_OVERFLOW, location);
    return block;
}

void FREEMEM(void*& ref, size_t size) {
    host::heap::release(ref, size);
    ref = nullptr;
}

}  // namespace util
