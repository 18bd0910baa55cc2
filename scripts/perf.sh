#!/usr/bin/env bash
# Builds what the performance figures need and measures, in an Xvfb of its own unless
# DISPLAY names an X server already. With no argument it runs them all;
# docs/performance.md shows what each prints.
#   bash scripts/perf.sh render    the scenes drawn plain, batched with every quad whole and
#                                  with the lights cut: ms per frame; the fragments
#                                  of each scene against the floor
#   bash scripts/perf.sh frames    a frame's rules and batching per scene: time, allocations
#   bash scripts/perf.sh startup   start to first frame and memory, beside the floor window
#   bash scripts/perf.sh play      the real game played in phases, every quad whole and the
#                                  lights cut in turns: work per frame, CPU
#   bash scripts/perf.sh presenter the desktop presenter's heap calls and main-thread time a
#                                  frame of a full board
#   bash scripts/perf.sh web       the web build: transfer, start-up, the page's cost,
#                                  drawing in headless Chromium beside the desktop's, and
#                                  the real game in the browser, its lights whole and cut
#   bash scripts/perf.sh visit     a player's first visit on a slow link and processor, on a
#                                  host that compresses and one that does not, against a
#                                  floor page: to the first frame and until kept offline,
#                                  requests and bytes
#   bash scripts/perf.sh wasm      what the shipped WebAssembly is made of: code and data,
#                                  what each piece weighs
#   bash scripts/perf.sh pace [COMMIT]
#                                  the opening board's fill in a 600 x 800 and a 2400 x 3200
#                                  window with llvmpipe and softpipe on two cores, beside the
#                                  game at COMMIT where one is given (built in build-before/
#                                  with this tree's fill watch); the ways of scaling a
#                                  smaller drawing to a 2400 x 3200 window
# Nothing is installed here: run scripts/test.sh (or install-deps.sh) once first.
set -euo pipefail
cd "$(dirname "$0")/.."

what=${1:-all}
case "$what" in
  render|frames|startup|play|presenter|web|visit|wasm|pace|all) ;;
  *) echo "perf.sh: unknown measurement '$what' (render, frames, startup, play, presenter, web, visit, wasm, pace or all)" >&2
     exit 2 ;;
esac

cmake --preset default >/dev/null
cmake --build --preset default -j2 --target nedor_render_bench nedor_fragment_bench nedor_alloc_bench nedor_timed \
  nedor_floor_window nedor_presenter_heap nedor_scene_pictures nedor_scale_bench
case "$what" in
  web|visit|wasm|all)
    cmake --preset web >/dev/null
    cmake --build --preset web -j2
    cmake --build --preset web -j2 --target nedor_wasm_names ;;
esac

if [ -z "${DISPLAY:-}" ]; then
  source scripts/own-xvfb.sh
  start_own_xvfb perf.sh
fi

if [ "$what" = render ] || [ "$what" = all ]; then
  build/bench/nedor_fragment_bench
  build/bench/nedor_render_bench
fi
if [ "$what" = frames ] || [ "$what" = all ]; then
  build/bench/nedor_alloc_bench
fi
if [ "$what" = startup ] || [ "$what" = all ]; then
  python3 bench/startup_memory.py build 15
fi
if [ "$what" = play ] || [ "$what" = all ]; then
  python3 bench/play_phases.py build/bench/nedor_timed 5 --beside
fi
if [ "$what" = presenter ] || [ "$what" = all ]; then
  build/bench/nedor_presenter_heap
fi
if [ "$what" = wasm ] || [ "$what" = all ]; then
  python3 bench/wasm_makeup.py build-web/site/nedor.wasm build-web/makeup/nedor.wasm build-web/makeup/nedor.js.symbols \
    --hooks src/web/program/page_hooks.cpp --asset build-web/generated/drufe.coverage
fi
if [ "$what" = visit ] || [ "$what" = all ]; then
  python3 bench/first_visit.py build-web/site
fi
if [ "$what" = web ] || [ "$what" = all ]; then
  python3 bench/web_bench.py build-web/site build-web/tests/web/pictures build 3
  python3 bench/web_play.py build-web/site 5
fi
if [ "$what" = pace ] || [ "$what" = all ]; then
  builds=(after=build/bench/nedor_timed)
  if [ "$what" = pace ] && [ -n "${2:-}" ]; then
    # The game at COMMIT with this tree's fill watch, which needs nothing newer.
    rm -rf build-before/src
    mkdir -p build-before/src
    git archive "$2" | tar -x -C build-before/src
    cp bench/nedor_timed.cpp build-before/src/bench/
    cmake -S build-before/src -B build-before/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
      -DNEDOR_BENCHMARKS=ON >/dev/null
    cmake --build build-before/build -j2 --target nedor_timed
    builds=(before=build-before/build/bench/nedor_timed "${builds[@]}")
  fi
  python3 bench/pace_bench.py --cores 0,1 "${builds[@]}"
  python3 bench/pace_bench.py --scale build/bench/nedor_scale_bench --cores 0,1
fi
