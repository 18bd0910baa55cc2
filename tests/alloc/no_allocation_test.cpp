// After start-up no frame touches the heap: tiles and pop-ups come from storage taken up
// front, lists are reserved, sorting needs no buffer, and the frame's drawing goes into
// batches sized once. Every operator new is counted (this test binary replaces it), and
// the scripted game is played as the program plays it, frame by frame, through the
// picture keeper; each of its scenes, and every frame between them, must allocate
// nothing. A settled board, the case a still picture rests on, is pinned on its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "draw/picture_keeper.h"
#include "game/headless_game.h"
#include "game/title.h"
#include "scenes.h"

namespace {
std::size_t g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    ++g_allocations;
    const std::size_t a = static_cast<std::size_t>(align);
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

namespace nedor {
namespace {

TEST(NoAllocation, TheCountingAllocatorSeesAnAllocation) {
    const std::size_t before = g_allocations;
    auto* p = new int(3);
    EXPECT_EQ(g_allocations, before + 1);
    delete p;
}

TEST(NoAllocation, NoFrameOfAWholeGameAllocates) {
    struct counter final : scenes::scene_watcher {
        picture_keeper picture;
        std::size_t at_start = 0;
        std::map<std::string, std::size_t> allocations, frames;
        draw_api& canvas() override {
            at_start = g_allocations;
            return picture.begin_frame();
        }
        void frame_done(const scenes::scene_info* s, const game_state&) override {
            if (picture.needs_drawing()) picture.shown();
            const std::size_t made = g_allocations - at_start;  // before the map below allocates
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
    headless_game g;
    picture_keeper picture;
    start_game(g.gs);
    ASSERT_TRUE(g.settle(2000));
    ASSERT_EQ(g.gs.tile_list.count(), 117u);
    const std::size_t before = g_allocations;
    for (int i = 0; i < 100; ++i) {
        g.frame(picture.begin_frame());
        if (picture.needs_drawing()) picture.shown();
    }
    EXPECT_EQ(g_allocations - before, 0u);
}

}  // namespace
}  // namespace nedor
