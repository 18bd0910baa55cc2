// What a frame of the game costs the processor and the heap, scene by scene, as the game
// runs it: the frame's rules and drawing into the batches that go to the screen, and the
// comparison with the picture on the screen, and the still watch, stepped by the game
// driver as the programs step it ("Time" is per frame). Counts every heap
// allocation the frames make (operator new, which is all the game's code uses; after
// start-up there should be none), the share of frames that must be drawn, the most tiles
// alive at once and the tiles and pop-ups the storage taken up front could not hold.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "counting_new.h"
#include "scenes.h"

namespace nedor {
namespace {

// Runs the scripted game as the program runs a frame; measures the frames of one scene.
struct frame_meter final : scenes::scene_watcher {
    explicit frame_meter(std::string scene) : wanted(std::move(scene)) {}

    std::string wanted;
    std::chrono::steady_clock::time_point start;
    std::size_t allocations_at_start = 0;
    double seconds = 0;
    std::size_t frames = 0, allocations = 0, drawn = 0, peak_tiles = 0, fallbacks = 0;

    draw_api* canvas() override {
        allocations_at_start = alloc::allocations();
        start = std::chrono::steady_clock::now();
        return nullptr;  // the driver's own picture, as the programs draw it
    }
    void frame_done(const scenes::scene_info* s, game_driver& game) override {
        const bool draw = game.picture_to_present() != nullptr;
        if (draw) game.presented();
        const game_state& gs = game.state();
        const auto end = std::chrono::steady_clock::now();
        if (s == nullptr || wanted != s->name) return;
        seconds += std::chrono::duration<double>(end - start).count();
        allocations += alloc::allocations() - allocations_at_start;
        ++frames;
        if (draw) ++drawn;
        if (gs.tile_storage.in_use() > peak_tiles) peak_tiles = gs.tile_storage.in_use();
        fallbacks = gs.tile_storage.heap_fallbacks() + gs.popup_storage.heap_fallbacks();
    }
};

void run_scene(benchmark::State& state, const char* name) {
    std::size_t frames = 0, allocations = 0, drawn = 0, peak_tiles = 0, fallbacks = 0;
    for (auto _ : state) {
        frame_meter meter(name);
        scenes::play_scenes(meter);
        state.SetIterationTime(meter.seconds / static_cast<double>(meter.frames));  // per frame
        frames += meter.frames;
        allocations += meter.allocations;
        drawn += meter.drawn;
        if (meter.peak_tiles > peak_tiles) peak_tiles = meter.peak_tiles;
        fallbacks += meter.fallbacks;
    }
    const double n = static_cast<double>(frames);
    state.counters["frames"] = n / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["drawn_share"] = static_cast<double>(drawn) / n;
    state.counters["peak_tiles"] = static_cast<double>(peak_tiles);
    state.counters["pool_misses"] = static_cast<double>(fallbacks);
}

}  // namespace
}  // namespace nedor

int main(int argc, char** argv) {
    for (const nedor::scenes::scene_info& s : nedor::scenes::scene_list())
        benchmark::RegisterBenchmark((std::string("frame/") + s.name).c_str(), nedor::run_scene, s.name)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
