// Figures for one frame of the game and for its heaviest steps, headless:
//   - a frame of a full, settled board (117 tiles) with a backend that draws nothing;
//   - a frame of the title screen once its drops have reached their steady number;
//   - the still watch's state hash of a full board at rest;
//   - the judging pass alone on a full board;
//   - the click step clearing a group of 13, 39 or 117 tiles (the board is built while
//     the timer is paused);
//   - a frame of the full board into the recording backend, with the calls and quads it
//     records per frame as counters.
// The boards come from the game's own rules: a new game's refill run until every tile
// rests in its cell, or tiles laid in their cells and left to settle for two frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "draw/null_backend.h"
#include "draw/recording_backend.h"
#include "game/board.h"
#include "game/clearing.h"
#include "game/frame.h"
#include "game/headless_game.h"
#include "game/still_watch.h"
#include "game/title.h"
#include "values/constants.h"

namespace nedor {
namespace {

using bench_game = headless_game;

// A new game's refill, run to the end and until the board rests. False if it never does.
bool fill_board(bench_game& g) {
    start_game(g.gs);
    return g.settle(2000) && g.gs.tile_list.count() == 117;
}

std::unique_ptr<bench_game> full_board(benchmark::State& state) {
    auto g = std::make_unique<bench_game>();
    if (!fill_board(*g)) state.SkipWithError("the refill did not end in a full, settled board");
    return g;
}

void BM_FrameFullBoard(benchmark::State& state) {
    auto g = full_board(state);
    for (auto _ : state) {
        g->frame();
        benchmark::DoNotOptimize(g->gs.no_moves);
    }
    state.counters["tiles"] = static_cast<double>(g->gs.tile_list.count());
}
BENCHMARK(BM_FrameFullBoard);

void BM_FrameTitleScreen(benchmark::State& state) {
    auto g = std::make_unique<bench_game>();
    // A drop every 7 frames, each fading for 458 frames: after 600 frames the number of
    // drops in the air stays near its steady value.
    for (int i = 0; i < 600; ++i) g->frame();
    double drops = 0;
    for (auto _ : state) {
        g->frame();
        drops += static_cast<double>(g->gs.vanish_list.count());
    }
    state.counters["drops_in_air"] = benchmark::Counter(drops, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameTitleScreen);

// What the desktop loop adds to every frame to know whether the game is still: one state
// hash (still_watch.h), here of a full board at rest.
void BM_StillWatchFullBoard(benchmark::State& state) {
    auto g = full_board(state);
    still_watch watch;
    frame_input quiet;
    bool still = watch.after_frame(g->gs, quiet);  // the first sight of the state
    for (auto _ : state) {
        still = watch.after_frame(g->gs, quiet);
        benchmark::DoNotOptimize(still);
    }
    if (!still) state.SkipWithError("a full board at rest did not read as still");
}
BENCHMARK(BM_StillWatchFullBoard);

void BM_JudgingPassFullBoard(benchmark::State& state) {
    auto g = full_board(state);
    for (auto _ : state) {
        judging_pass(g->gs);
        benchmark::DoNotOptimize(g->gs.no_moves);
    }
    state.counters["tiles"] = static_cast<double>(g->gs.tile_list.count());
}
BENCHMARK(BM_JudgingPassFullBoard);

// A full board whose first `columns` columns are all BLUE (one group of 13 per column);
// the rest alternate CYAN and PURPLE like a chequerboard, so nothing else links to it.
std::unique_ptr<bench_game> board_with_group(int columns) {
    auto g = std::make_unique<bench_game>();
    g->gs.title_mode = 0;
    g->gs.game_started = 1;
    for (int c = 1; c <= 9; ++c) {
        for (int r = 0; r < GRID_ROWS; ++r) {
            const std::uint8_t typ = c <= columns ? 1 : static_cast<std::uint8_t>(2 + (c + r) % 2);
            tiles* t = tiles::Create(g->gs, g->gs.rng, c, r, vec2d::Create(TILE_SIZE, TILE_SIZE), WHITE, typ, 0.2f);
            t->pos = vec2d::Create(c * TILE_SIZE - BOARD_SHIFT, rest_height(r));
        }
        g->gs.column_top[c] = GRID_ROWS - 1;
    }
    sort_tiles(g->gs);
    // Two frames: the tiles enter the grid and come to rest, then judge their neighbours.
    g->frame();
    g->frame();
    return g;
}

void BM_ClickClearsGroup(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    std::unique_ptr<bench_game> g;
    null_backend nothing;
    std::size_t cleared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.reset();
        g = board_with_group(columns);
        if (g->gs.no_moves || g->gs.tile_list.count() != 117) {
            state.SkipWithError("the laid board did not settle into a board with groups");
            break;
        }
        // The bottom tile of column 1, which belongs to the blue group.
        frame_input press;
        press.left_presses = 1;
        press.press_x = static_cast<int>(TILE_SIZE - BOARD_SHIFT);
        press.press_y = static_cast<int>(rest_height(0));
        take_input(g->gs, press);
        state.ResumeTiming();

        click_step(g->gs, nothing);

        state.PauseTiming();
        cleared = 117 - g->gs.tile_list.count();
        state.ResumeTiming();
    }
    if (cleared != static_cast<std::size_t>(13 * columns) && !state.error_occurred())
        state.SkipWithError("the click did not clear the whole blue group");
    state.counters["tiles_cleared"] = static_cast<double>(cleared);
}
BENCHMARK(BM_ClickClearsGroup)->Arg(1)->Arg(3)->Arg(9);

void BM_FrameFullBoardRecorded(benchmark::State& state) {
    auto g = full_board(state);
    recording_backend recorder;
    for (auto _ : state) {
        recorder.clear();
        g->frame(recorder);
        benchmark::DoNotOptimize(recorder.calls().data());
    }
    state.counters["calls_per_frame"] = static_cast<double>(recorder.calls().size());
    state.counters["quads_per_frame"] = static_cast<double>(recorder.quads().size());
}
BENCHMARK(BM_FrameFullBoardRecorded);

}  // namespace
}  // namespace nedor

BENCHMARK_MAIN();
