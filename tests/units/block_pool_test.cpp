// The storage taken up front for tiles and pop-ups: blocks come from the pool until it is
// used up, then from the heap (the game goes on), and every block goes back where it came
// from. Tiles and pop-ups made by the game fit its blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/block_pool.h"
#include "base/random_source.h"
#include "game/game_state.h"
#include "game/popup.h"
#include "tiles/tiles.h"

namespace nedor {
namespace {

TEST(BlockPool, ServesItsBlocksThenFallsBackOnTheHeap) {
    block_pool pool(48, 3);
    std::vector<void*> taken;
    for (int i = 0; i < 3; ++i) taken.push_back(pool.take(40));
    EXPECT_EQ(pool.in_use(), 3u);
    EXPECT_EQ(pool.heap_fallbacks(), 0u);
    void* extra = pool.take(40);  // the pool is used up
    EXPECT_EQ(pool.heap_fallbacks(), 1u);
    EXPECT_EQ(pool.in_use(), 3u);
    pool.give(extra, 40);
    pool.give(taken[1], 40);
    EXPECT_EQ(pool.in_use(), 2u);
    EXPECT_EQ(pool.take(40), taken[1]) << "a block given back is taken again";
    for (void* p : {taken[0], taken[1], taken[2]}) pool.give(p, 40);
    EXPECT_EQ(pool.in_use(), 0u);
}

TEST(BlockPool, ABlockTooSmallForTheRequestComesFromTheHeap) {
    block_pool pool(16, 2);
    void* big = pool.take(100);
    EXPECT_EQ(pool.heap_fallbacks(), 1u);
    EXPECT_EQ(pool.in_use(), 0u);
    pool.give(big, 100);
}

TEST(BlockPool, BlocksAreAlignedForAnyObject) {
    block_pool pool(24, 4);
    for (int i = 0; i < 4; ++i) {
        void* p = pool.take(24);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    }
}

TEST(BlockPool, SharedObjectsLiveInThePoolUntilTheLastHandleGoes) {
    block_pool pool(128, 2);
    std::weak_ptr<int> watch;
    {
        auto a = std::allocate_shared<int>(pool_allocator<int>(pool), 7);
        auto b = a;
        watch = a;
        EXPECT_EQ(pool.in_use(), 1u);
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(pool.in_use(), 1u) << "a weak handle keeps the counts, and so the block";
    watch.reset();
    EXPECT_EQ(pool.in_use(), 0u);
    EXPECT_EQ(pool.heap_fallbacks(), 0u);
}

TEST(GameStorage, TilesAndPopupsFitTheGamesBlocks) {
    game_state gs;
    random_source rng;
    for (int i = 0; i < 10; ++i)
        tiles::Create(gs, rng, 1 + i % 9, i / 9, vec2d::Create(TILE_SIZE, TILE_SIZE), WHITE, 1, 0.2f);
    destroy_display::Create(gs, 12, vec2d::Create(100, 100));
    EXPECT_EQ(gs.tile_storage.in_use(), 10u);
    EXPECT_EQ(gs.popup_storage.in_use(), 1u);
    EXPECT_EQ(gs.tile_storage.heap_fallbacks(), 0u);
    EXPECT_EQ(gs.popup_storage.heap_fallbacks(), 0u);
    gs.tile_list.clear();
    gs.popup_list.clear();
    EXPECT_EQ(gs.tile_storage.in_use(), 0u) << "a tile nothing holds is gone";
    EXPECT_EQ(gs.popup_storage.in_use(), 0u);
}

}  // namespace
}  // namespace nedor
