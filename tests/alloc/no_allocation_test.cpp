// After start-up no frame touches the heap: tiles and pop-ups come from storage taken up
// front, lists are reserved, sorting needs no buffer, and the frame's drawing goes into
// batches sized once. Every operator new is counted (this test binary replaces it), and
// the scripted game is played as the program plays it, frame by frame, through the
// picture keeper; each of its scenes, and every frame between them, must allocate
// nothing. A settled board, the case a still picture rests on, is pinned on its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "game/headless_game.h"
#include "game/title.h"
#include "counting_new.h"
#include "scenes.h"

namespace nedor {
namespace {

TEST(NoAllocation, TheCountingAllocatorSeesAnAllocation) {
    const std::size_t before = alloc::allocations();
    auto* p = new int(3);
    EXPECT_EQ(alloc::allocations(), before + 1);
    delete p;
}

TEST(NoAllocation, NoFrameOfAWholeGameAllocates) {
    // Each frame as the programs run it: stepped by the game driver, its picture presented
    // when it changed (to no screen).
    struct counter final : scenes::scene_watcher {
        std::size_t at_start = 0;
        std::map<std::string, std::size_t> allocations, frames;
        draw_api* canvas() override {
            at_start = alloc::allocations();
            return nullptr;  // the driver's own picture
        }
        void frame_done(const scenes::scene_info* s, game_driver& game) override {
            if (game.picture_to_present() != nullptr) game.presented();
            const std::size_t made = alloc::allocations() - at_start;  // before the map below allocates
            const std::string name = s != nullptr ? s->name : "between scenes";
            allocations[name] += made;
            ++frames[name];
        }
    } watch;
    scenes::play_scenes(watch);
    ASSERT_EQ(watch.frames.size(), scenes::scene_list().size() + 1) << "every scene and the frames between";
    for (const auto& [name, n] : watch.frames) {
        EXPECT_GT(n, 0u) << name;
        EXPECT_EQ(watch.allocations[name], 0u) << name << ": allocations in " << n << " frames";
    }
}

TEST(NoAllocation, ASettledFrameAllocatesNothing) {
    headless_game g(0, frames_go::to_a_screen);
    start_game(g.gs);
    ASSERT_TRUE(g.settle(2000));
    ASSERT_EQ(g.gs.tile_list.count(), 117u);
    const std::size_t before = alloc::allocations();
    for (int i = 0; i < 100; ++i) {
        g.frame();
        if (g.driver.picture_to_present() != nullptr) g.driver.presented();
    }
    EXPECT_EQ(alloc::allocations() - before, 0u);
}

}  // namespace
}  // namespace nedor
