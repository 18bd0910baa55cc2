// block_pool: storage for many objects of one size, taken up front, so that making and
// dropping tiles and pop-ups during play allocates nothing. Blocks are handed out from a
// free list; when every block is in use (or a block is too small) the pool falls back on
// the heap, so a game never fails for want of a block, and counts how often it did.
// pool_allocator hands the pool to std::allocate_shared, which puts the object and its
// reference counts together in one block.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace nedor {

class block_pool {
public:
    block_pool(std::size_t block_size, std::size_t blocks);
    block_pool(const block_pool&) = delete;
    block_pool& operator=(const block_pool&) = delete;
    ~block_pool();

    void* take(std::size_t size);
    void give(void* block, std::size_t size);

    std::size_t in_use() const { return in_use_; }
    std::size_t heap_fallbacks() const { return fallbacks_; }  // takes the pool could not serve
    std::size_t capacity() const { return blocks_; }

private:
    bool owns(const void* p) const;

    std::size_t block_size_;
    std::size_t blocks_;
    std::byte* storage_;
    std::vector<void*> free_;  // a stack of free blocks
    std::size_t in_use_ = 0;
    std::size_t fallbacks_ = 0;
};

template <class T> struct pool_allocator {
    using value_type = T;

    block_pool* pool;

    explicit pool_allocator(block_pool& p) : pool(&p) {}
    template <class U> pool_allocator(const pool_allocator<U>& other) : pool(other.pool) {}

    T* allocate(std::size_t n) { return static_cast<T*>(pool->take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { pool->give(p, n * sizeof(T)); }

    template <class U> bool operator==(const pool_allocator<U>& other) const { return pool == other.pool; }
    template <class U> bool operator!=(const pool_allocator<U>& other) const { return pool != other.pool; }
};

}  // namespace nedor
