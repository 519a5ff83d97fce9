/*
 * Replaces the global operator new and delete so that allocations add to two counters of the
 * calling thread. Memory comes from malloc or posix_memalign, both of which free releases, so the
 * delete forms need no record of how a block was made. Nothing resets the counters: a caller takes
 * a reading before and after and subtracts.
 */
#include "support/AllocationCounter.h"

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

thread_local std::uint64_t t_allocations = 0;
thread_local std::uint64_t t_bytes = 0;

void Count(std::size_t size) {
    ++t_allocations;
    t_bytes += size;
}

void* Allocate(std::size_t size) {
    // Counted before the attempt, so a failed allocation counts too.
    Count(size);
    // malloc(0) may return null, which would look like a failure; one byte is requested, though
    // zero is counted.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Count(size);
    // posix_memalign refuses alignments below the size of a pointer, so 4 becomes 8 on a 64-bit
    // platform.
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* p = nullptr;
    if (::posix_memalign(&p, align, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace lunvar::test {

std::uint64_t Allocations() {
    return t_allocations;
}

std::uint64_t AllocatedBytes() {
    return t_bytes;
}

}  // namespace lunvar::test

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// Calls malloc directly because this form reports failure as null, where Allocate throws.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count(size);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count(size);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
