#pragma once
// A fixed table indexed from 1, laid out exactly as its N elements (so a table kept
// on the heap takes N × sizeof(T) bytes). An index outside 1..N is a fault of the
// caller; debug builds stop on it.
#include <cassert>
#include <cstddef>

namespace util {

template <typename T, size_t N>
struct Array1 {
    T items[N];

    T& operator[](size_t index) {
        assert(index >= 1 && index <= N);
        return items[index - 1];
    }
    const T& operator[](size_t index) const {
        assert(index >= 1 && index <= N);
        return items[index - 1];
    }
    static constexpr size_t size() { return N; }
};

}  // namespace util
