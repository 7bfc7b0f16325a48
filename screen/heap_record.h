#pragma once
// Records kept on the program's heap. The heap hands out blocks of exactly the size
// asked for, one after another, so a block may start at any address; a record is
// therefore read and written as bytes, never reached through a typed pointer.
#include <cstring>
#include <type_traits>

namespace screen::heaprecord {

template <typename Record>
Record load(const void* block) {
    static_assert(std::is_trivially_copyable_v<Record>);
    Record record;
    std::memcpy(&record, block, sizeof record);
    return record;
}

template <typename Record>
void store(void* block, const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memcpy(block, &record, sizeof record);
}

}  // namespace screen::heaprecord
