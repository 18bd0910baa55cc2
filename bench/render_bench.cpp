// Rendering benchmark: the scenes the player sees, drawn by the real OpenGL backend on
// whatever OpenGL the X server in DISPLAY gives (Mesa's software renderer on a machine
// without a GPU). Every frame ends with glFinish, so its time is the whole work of
// drawing it. Per scene: the median, 95th percentile and worst milliseconds per frame and
// the frames over the 16.7 ms of a 60 Hz frame.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "base/heap_policy.h"
#include "draw/draw_batches.h"
#include "draw/recording_backend.h"
#include "opengl/gl_backend.h"
#include "opengl/gl_presenter.h"
#include "opengl/gl_setup.h"
#include "scenes.h"
#include "values/constants.h"

namespace nedor {
namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

GLFWwindow* g_window = nullptr;
gl_resources g_resources;

// CPU time of the whole process, the renderer's threads included.
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

// Draws every frame of the scene, the plain way (each call of the game one OpenGL call)
// or the game's way (batched).
void draw_scene(benchmark::State& state, const scenes::scene* s, bool batched) {
    gl_backend gl(g_resources);
    gl_presenter presenter(g_resources);
    batching_backend batcher;
    draw_batches batches;
    std::vector<double> ms;
    double cpu_ms = 0;
    for (auto _ : state) {
        for (const scenes::frame_calls& f : s->frames) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = process_cpu_ms();
            if (batched) {
                batcher.begin_frame(batches);
                replay(f, batcher);
                presenter.draw(batches);
            } else {
                replay(f, gl);
            }
            glFinish();
            const auto t1 = std::chrono::steady_clock::now();
            cpu_ms += process_cpu_ms() - c0;
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    if (std::getenv("NEDOR_BENCH_FRAMES")) {
        std::fprintf(stderr, "%s %s:", batched ? "batched" : "plain", s->name.c_str());
        for (std::size_t i = 0; i < s->frames.size(); ++i) std::fprintf(stderr, " %.1f", ms[i]);
        std::fprintf(stderr, "\n");
    }
    state.counters["cpu_ms"] = cpu_ms / static_cast<double>(ms.size());
    state.counters["frames"] = static_cast<double>(s->frames.size());
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    state.counters["worst_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["over_16.7"] = static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > kFrameBudgetMs; })) /
                                  static_cast<double>(state.iterations());
}

bool open_context() {
    if (!glfwInit()) return false;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    g_window = glfwCreateWindow(SCREEN_WIDTH, SCREEN_HEIGHT, "nedor render bench", nullptr, nullptr);
    if (g_window == nullptr) return false;
    glfwMakeContextCurrent(g_window);
    glViewport(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    return true;
}

}  // namespace
}  // namespace nedor

int main(int argc, char** argv) {
    using namespace nedor;
    keep_freed_memory();  // as the game does
    if (!open_context()) {
        std::fprintf(stderr, "render_bench: cannot open an OpenGL 2.0 window (is DISPLAY an X server?)\n");
        return 1;
    }
    std::string error;
    if (!setup_graphics(g_resources, error)) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 1;
    }
    static const std::vector<scenes::scene> all = scenes::record_scenes();
    for (const scenes::scene& s : all) {
        benchmark::RegisterBenchmark(("plain/" + s.name).c_str(), draw_scene, &s, false)->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("batched/" + s.name).c_str(), draw_scene, &s, true)->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    glfwTerminate();
    return 0;
}
