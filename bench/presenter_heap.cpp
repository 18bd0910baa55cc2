// The desktop presenter's cost to the process: every frame of the full-board scenes (a
// board at rest, drawn anyway, and play with pop-ups) drawn in a hidden window on
// $DISPLAY, each frame ended with glFinish. Per frame: the heap calls of the whole
// process (malloc, calloc, realloc, free and the aligned allocations of every thread: the
// driver's renderer threads included) and the bytes they asked for, and the main thread's
// processor time; medians of several rounds, and the heap calls a draw; the game's way
// (every quad whole) and the lights cut to their shapes, in turns.
//   nedor_presenter_heap [--rounds N]
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "draw/draw_batches.h"
#include "draw/recording_backend.h"
#include "hidden_gl.h"
#include "desktop/opengl/gl_presenter.h"
#include "desktop/opengl/gl_setup.h"
#include "scenes.h"

// Every heap call of the process goes through these (the executable's own definitions
// come first for the shared libraries too), counted, then to the C library's allocator.
namespace {
std::atomic<long> g_calls{0};
std::atomic<long> g_bytes{0};
void count(std::size_t bytes) {
    g_calls.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(static_cast<long>(bytes), std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t n) {
    count(n);
    return __libc_malloc(n);
}
void* calloc(std::size_t k, std::size_t n) {
    count(k * n);
    return __libc_calloc(k, n);
}
void* realloc(void* p, std::size_t n) {
    count(n);
    return __libc_realloc(p, n);
}
void free(void* p) {
    if (p != nullptr) count(0);
    __libc_free(p);
}
void* memalign(std::size_t a, std::size_t n) {
    count(n);
    return __libc_memalign(a, n);
}
void* aligned_alloc(std::size_t a, std::size_t n) {
    count(n);
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, std::size_t a, std::size_t n) {
    count(n);
    void* p = __libc_memalign(a, n);
    if (p == nullptr) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

namespace {

using namespace nedor;

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct per_frame {
    double calls, megabytes, cpu_ms;
};

per_frame measure(gl_presenter& screen, const std::vector<draw_batches>& frames) {
    const long calls = g_calls.load(), bytes = g_bytes.load();
    const double cpu = thread_cpu_ms();
    for (const draw_batches& f : frames) {
        screen.draw(f);
        glFinish();
    }
    const double n = static_cast<double>(frames.size());
    return {static_cast<double>(g_calls.load() - calls) / n, static_cast<double>(g_bytes.load() - bytes) / n / 1e6,
            (thread_cpu_ms() - cpu) / n};
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0) rounds = std::atoi(argv[2]);
    if (!(argc == 1 || argc == 3) || rounds < 1) {
        std::fprintf(stderr, "usage: nedor_presenter_heap [--rounds N]\n");
        return 2;
    }
    if (!glfwInit()) {
        std::fprintf(stderr, "nedor_presenter_heap: no X display to draw on\n");
        return 1;
    }
    GLFWwindow* window = open_hidden_gl_window("nedor presenter heap");
    if (window == nullptr) {
        std::fprintf(stderr, "nedor_presenter_heap: cannot open an OpenGL 2.0 window\n");
        return 1;
    }
    gl_resources resources;
    std::string error;
    if (!setup_graphics(resources, error)) {
        std::fprintf(stderr, "nedor_presenter_heap: %s\n", error.c_str());
        return 1;
    }

    std::vector<draw_batches> frames;
    batching_backend batcher;
    for (const scenes::scene& s : scenes::record_scenes())
        if (s.name == "rest" || s.name == "play")
            for (const scenes::frame_calls& calls : s.frames) {
                frames.emplace_back();
                batcher.begin_frame(frames.back());
                replay(calls, batcher);
            }

    // The game's way (every quad whole) and the lights cut to their shapes, in turns.
    gl_presenter game(resources);
    gl_presenter cut(resources, kLightSides);
    measure(game, frames);  // the driver compiles what the states need, once
    measure(cut, frames);
    std::vector<double> calls[2], mb[2], cpu[2];
    for (int r = 0; r < rounds; ++r)
        for (int w = 0; w < 2; ++w) {
            const int way = (w + r) % 2;  // each first in turn
            const per_frame m = measure(way == 0 ? game : cut, frames);
            calls[way].push_back(m.calls);
            mb[way].push_back(m.megabytes);
            cpu[way].push_back(m.cpu_ms);
        }
    double runs = 0;
    for (const draw_batches& f : frames) runs += static_cast<double>(f.runs.size());
    runs /= static_cast<double>(frames.size());
    std::printf(
        "%zu frames of a full board (at rest and in play) a round, %.0f draws a frame, %d rounds each way, "
        "medians per frame:\n",
        frames.size(), runs, rounds);
    std::printf("%-18s %12s %12s %18s %18s\n", "way", "heap calls", "MB asked", "main thread ms", "heap calls a draw");
    for (int way = 0; way < 2; ++way)
        std::printf("%-18s %12.1f %12.2f %18.2f %18.1f\n", way == 0 ? "the game's (whole)" : "lights cut",
                    median(calls[way]), median(mb[way]), median(cpu[way]), median(calls[way]) / runs);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
