#include "host/heap.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace host::heap {
namespace {

// Free blocks by address (for merging neighbours) and by size (for the largest).
// First fit by address keeps a freshly emptied heap one block, so loading an issue
// is a run of cuts from the front of one block.
std::unique_ptr<unsigned char[]> arena;
size_t arenaSize = 0;
size_t freeTotal = 0;
std::map<size_t, size_t> freeByOffset;
std::multiset<size_t> freeSizes;

void addFree(size_t offset, size_t size) {
    freeByOffset.emplace(offset, size);
    freeSizes.insert(size);
}

void removeFree(std::map<size_t, size_t>::iterator it) {
    freeSizes.erase(freeSizes.find(it->second));
    freeByOffset.erase(it);
}

}  // namespace

void reset(size_t size) {
    arena.reset(new unsigned char[size == 0 ? 1 : size]);
    arenaSize = size;
    freeByOffset.clear();
    freeSizes.clear();
    freeTotal = size;
    if (size > 0) addFree(0, size);
}

void* allocate(size_t size, size_t alignment) {
    if (!arena) reset();
    if (size == 0) size = 1;  // every block has an address of its own
    if (alignment == 0) alignment = 1;
    if (freeSizes.empty() || *freeSizes.rbegin() < size) return nullptr;
    for (auto it = freeByOffset.begin(); it != freeByOffset.end(); ++it) {
        const size_t offset = it->first, blockSize = it->second;
        const size_t start = (offset + alignment - 1) / alignment * alignment;
        if (start + size > offset + blockSize) continue;
        removeFree(it);
        if (start > offset) addFree(offset, start - offset);
        if (offset + blockSize > start + size) addFree(start + size, offset + blockSize - start - size);
        freeTotal -= size;
        return arena.get() + start;
    }
    return nullptr;
}

void release(void* block, size_t size) {
    if (block == nullptr) return;
    if (size == 0) size = 1;
    size_t offset = static_cast<size_t>(static_cast<unsigned char*>(block) - arena.get());
    freeTotal += size;
    auto next = freeByOffset.lower_bound(offset);
    if (next != freeByOffset.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == offset) {
            offset = prev->first;
            size += prev->second;
            removeFree(prev);
        }
    }
    next = freeByOffset.lower_bound(offset);
    if (next != freeByOffset.end() && offset + size == next->first) {
        size += next->second;
        removeFree(next);
    }
    addFree(offset, size);
}

size_t freeBytes() {
    if (!arena) reset();
    return freeTotal;
}

size_t largestBlock() {
    if (!arena) reset();
    return freeSizes.empty() ? 0 : *freeSizes.rbegin();
}

size_t capacity() {
    if (!arena) reset();
    return arenaSize;
}

}  // namespace host::heap
