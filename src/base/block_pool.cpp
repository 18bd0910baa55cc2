/*
 * Cuts one aligned allocation into equal blocks and keeps the free ones on a stack, so that taking
 * and giving back are a pop and a push. Heap fallbacks are told from pool blocks by address alone.
 */
#include "base/block_pool.h"

#include <functional>

namespace nedor {

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
// Rounds up to a multiple of kAlign, so that every block starts aligned: with 16, 40 becomes 48.
std::size_t rounded(std::size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }
}  // namespace

block_pool::block_pool(std::size_t block_size, std::size_t blocks)
    : block_size_(rounded(block_size)),
      blocks_(blocks),
      storage_(static_cast<std::byte*>(::operator new (block_size_* blocks, std::align_val_t{kAlign}))) {
    // With room for every block, give's push needs no allocation.
    free_.reserve(blocks);
    // Pushed last to first, so the first take gets the lowest address.
    for (std::size_t i = blocks; i > 0; --i) free_.push_back(storage_ + (i - 1) * block_size_);
}

block_pool::~block_pool() { ::operator delete (storage_, std::align_val_t{kAlign}); }

bool block_pool::owns(const void* p) const {
    // Pointers into different objects compare with std::less, which orders all pointers.
    const std::less<const void*> before;
    return !before(p, storage_) && before(p, storage_ + block_size_ * blocks_);
}

void* block_pool::take(std::size_t size) {
    if (size > block_size_ || free_.empty()) {
        ++fallbacks_;
        return ::operator new(size);
    }
    void* block = free_.back();
    free_.pop_back();
    ++in_use_;
    return block;
}

void block_pool::give(void* block, std::size_t /*size*/) {
    if (!owns(block)) {
        ::operator delete(block);
        return;
    }
    free_.push_back(block);
    --in_use_;
}

}  // namespace nedor
