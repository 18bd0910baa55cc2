/*
 * Replaces the global allocation functions with ones over malloc and aligned_alloc that bump one
 * shared counter, which a test reads before and after the code it measures; frees leave the count
 * alone.
 */
#include "counting_new.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t g_allocations = 0;
}  // namespace

std::size_t nedor::alloc::allocations() { return g_allocations; }

void* operator new(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would pass for exhaustion here.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Counted once, by the call it forwards to.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    ++g_allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a multiple of the alignment: 40 bytes at 32 become 64.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
