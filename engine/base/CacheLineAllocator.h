#pragma once

#include <cstddef>
#include <new>

namespace eng {

// Storage that starts on a cache line. Pixel rows whose width is a multiple
// of 16 pixels then start on one too, and vector stores at such columns never
// straddle two lines; where the heap put a buffer used to decide how fast the
// same copy ran.
template <class T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::size_t kAlignment = 64;

    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&) {}

    T* allocate(std::size_t n) {
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(kAlignment)));
    }
    void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t(kAlignment)); }

    template <class U>
    bool operator==(const CacheLineAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const CacheLineAllocator<U>&) const {
        return false;
    }
};

}  // namespace eng
