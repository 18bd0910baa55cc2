// The presenter's cost to the process, side by side in one run: every frame of the
// full-board scenes (a board at rest, drawn anyway, and play with pop-ups) drawn two ways,
// each in a hidden window of its own on $DISPLAY, each frame ended with glFinish:
//   per run    one draw a run, the falloff a uniform set between runs (per_run_presenter);
//   merged     the game's presenter: the falloff with each vertex, the runs that share a
//              programme, blending and texture drawn by one call.
// Per frame: the draw calls, the heap calls of the whole process (malloc, calloc,
// realloc, free and the aligned allocations of every thread: the driver's renderer
// threads included) and the bytes they asked for, and the main thread's processor time.
// The two ways alternate over several rounds; medians of the rounds are printed, and the
// ratio of merged to per run.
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
#include "opengl/gl_presenter.h"
#include "opengl/gl_setup.h"
#include "per_run_presenter.h"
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

// One way of drawing: its window, its context's resources and its presenter.
struct way {
    const char* name;
    GLFWwindow* window = nullptr;
    gl_resources resources;
};

template <class presenter>
per_frame measure(presenter& screen, const std::vector<draw_batches>& frames) {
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
    way ways[2] = {{"per run", nullptr, {}}, {"merged", nullptr, {}}};
    for (way& w : ways) {
        w.window = open_hidden_gl_window(w.name);
        if (w.window == nullptr) {
            std::fprintf(stderr, "nedor_presenter_heap: cannot open an OpenGL 2.0 window\n");
            return 1;
        }
        std::string error;
        if (!setup_graphics(w.resources, error)) {
            std::fprintf(stderr, "nedor_presenter_heap: %s\n", error.c_str());
            return 1;
        }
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

    per_run_presenter per_run(ways[0].resources);
    gl_presenter merged(ways[1].resources);
    auto measure_way = [&](int w) {
        glfwMakeContextCurrent(ways[w].window);
        return w == 0 ? measure(per_run, frames) : measure(merged, frames);
    };
    measure_way(0);  // the driver compiles what the states need, once
    measure_way(1);
    std::vector<double> calls[2], mb[2], cpu[2];
    for (int r = 0; r < rounds; ++r) {
        for (int w = 0; w < 2; ++w) {
            const per_frame m = measure_way(w);
            calls[w].push_back(m.calls);
            mb[w].push_back(m.megabytes);
            cpu[w].push_back(m.cpu_ms);
        }
    }
    double draws[2] = {0, 0};
    for (const draw_batches& f : frames) {
        draws[0] += static_cast<double>(f.runs.size());
        draws[1] += static_cast<double>(merged_draws(f));
    }
    for (double& d : draws) d /= static_cast<double>(frames.size());
    std::printf("%zu frames of a full board (at rest and in play) a round, %d rounds, medians per frame:\n",
                frames.size(), rounds);
    std::printf("%-14s %10s %12s %12s %18s\n", "draws", "draw calls", "heap calls", "MB asked", "main thread ms");
    for (int w = 0; w < 2; ++w)
        std::printf("%-14s %10.1f %12.1f %12.2f %18.2f\n", ways[w].name, draws[w], median(calls[w]), median(mb[w]),
                    median(cpu[w]));
    std::printf("%-14s %10.3f %12.3f %12.3f %18.2f\n", "merged/per run", draws[1] / draws[0],
                median(calls[1]) / std::max(median(calls[0]), 1e-9), median(mb[1]) / std::max(median(mb[0]), 1e-9),
                median(cpu[1]) / median(cpu[0]));
    for (way& w : ways) glfwDestroyWindow(w.window);
    glfwTerminate();
    return 0;
}
