// Rendering benchmark: the scenes the player sees (tests/scenes: recorded from one game
// the rules play from the start), drawn by the real OpenGL code on whatever OpenGL the X
// server in DISPLAY gives, Mesa's software renderer on a machine without a GPU. Each
// scene is drawn two ways in the same run:
//   plain    each call of the game one OpenGL call, as the game drew before batching;
//   batched  the way the game draws now: runs of quads in one state from vertex arrays,
//            quads that colour no pixel left out (draw_batches, gl_presenter).
// Every frame ends with glFinish, so its time is the whole work of drawing it. Before
// timing, every scene is drawn once both ways, so the driver has compiled what it needs
// (the first use of a state costs the game one slow frame, once per run of the program).
// Per scene and way: median, 95th percentile and worst milliseconds per frame, frames over
// the 16.7 ms of a 60 Hz frame (per pass over the scene), the processor time of the whole
// process per frame (the renderer's threads included), and for the batched way the draws
// and falloff changes per frame. A summary table follows the benchmark's own.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "front/heap_policy.h"
#include "draw/draw_batches.h"
#include "draw/recording_backend.h"
#include "hidden_gl.h"
#include "opengl/gl_backend.h"
#include "opengl/gl_presenter.h"
#include "opengl/gl_setup.h"
#include "scenes.h"

namespace nedor {
namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kPasses = 2;       // passes over each scene in one measurement
constexpr int kRepetitions = 3;  // measurements; the summary gives their medians

gl_resources g_resources;

struct figures {
    double median = 0, p95 = 0, worst = 0, over = 0, cpu = 0;
};
std::map<std::string, std::map<bool, std::vector<figures>>> g_summary;  // scene, batched

// Processor time of the whole process, the renderer's threads included.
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

class scene_drawer {
public:
    scene_drawer() : plain_(g_resources), presenter_(g_resources) {}

    void draw(const scenes::frame_calls& calls, bool batched) {
        if (batched) {
            batcher_.begin_frame(batches_);
            replay(calls, batcher_);
            presenter_.draw(batches_);
        } else {
            replay(calls, plain_);
        }
        glFinish();
    }
    const draw_batches& batches() const { return batches_; }

private:
    gl_backend plain_;
    gl_presenter presenter_;
    batching_backend batcher_;
    draw_batches batches_;
};

// Falloff changes the batched way makes in a frame: runs in the light programme whose
// falloff differs from the last light run's.
int falloff_changes(const draw_batches& b) {
    int changes = 0;
    bool any = false;
    float last = 0;
    for (const batch_run& run : b.runs) {
        if (!run.state.light_program) continue;
        if (!any || run.state.falloff != last) ++changes;
        any = true;
        last = run.state.falloff;
    }
    return changes;
}

void draw_scene(benchmark::State& state, const scenes::scene* s, bool batched) {
    scene_drawer drawer;
    std::vector<double> ms;
    double cpu_ms = 0, runs = 0, falloffs = 0;
    for (auto _ : state) {
        for (const scenes::frame_calls& f : s->frames) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = process_cpu_ms();
            drawer.draw(f, batched);
            cpu_ms += process_cpu_ms() - c0;
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (batched) {
                runs += static_cast<double>(drawer.batches().runs.size());
                falloffs += falloff_changes(drawer.batches());
            }
        }
    }
    const double frames = static_cast<double>(ms.size());
    figures f;
    f.median = percentile(ms, 0.5);
    f.p95 = percentile(ms, 0.95);
    f.worst = *std::max_element(ms.begin(), ms.end());
    f.over = static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > kFrameBudgetMs; })) /
             static_cast<double>(state.iterations());
    f.cpu = cpu_ms / frames;
    g_summary[s->name][batched].push_back(f);
    state.counters["frames"] = static_cast<double>(s->frames.size());
    state.counters["median_ms"] = f.median;
    state.counters["p95_ms"] = f.p95;
    state.counters["worst_ms"] = f.worst;
    state.counters["over_16.7"] = f.over;
    state.counters["cpu_ms"] = f.cpu;
    if (batched) {
        state.counters["draws"] = runs / frames;
        state.counters["falloffs"] = falloffs / frames;
    }
}

bool open_context() { return glfwInit() && open_hidden_gl_window("nedor render bench") != nullptr; }

// The median of one figure over the measurements.
double median_of(const std::vector<figures>& all, double figures::*field) {
    std::vector<double> v;
    for (const figures& f : all) v.push_back(f.*field);
    return percentile(v, 0.5);
}

void print_summary(const std::vector<scenes::scene>& all) {
    if (g_summary.empty()) return;
    std::printf("\nms per frame (plain -> batched), medians of %d measurements; frames over 16.7 ms per pass\n",
                kRepetitions);
    std::printf("%-6s %6s  %-15s %-15s %-15s %-11s %s\n", "scene", "frames", "median", "p95", "worst", "over 16.7",
                "what");
    for (const scenes::scene& s : all) {
        auto it = g_summary.find(s.name);
        if (it == g_summary.end() || it->second.size() < 2) continue;
        const std::vector<figures>& p = it->second[false];
        const std::vector<figures>& b = it->second[true];
        std::printf("%-6s %6zu  %5.1f -> %5.1f  %5.1f -> %5.1f  %5.1f -> %5.1f  %4.0f -> %4.0f  %s\n", s.name.c_str(),
                    s.frames.size(), median_of(p, &figures::median), median_of(b, &figures::median),
                    median_of(p, &figures::p95), median_of(b, &figures::p95), median_of(p, &figures::worst),
                    median_of(b, &figures::worst), median_of(p, &figures::over), median_of(b, &figures::over),
                    s.what.c_str());
    }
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
    {
        scene_drawer warm;
        for (const scenes::scene& s : all)
            for (bool batched : {false, true})
                for (const scenes::frame_calls& f : s.frames) warm.draw(f, batched);
    }
    for (const scenes::scene& s : all) {
        benchmark::RegisterBenchmark(("plain/" + s.name).c_str(), draw_scene, &s, false)
            ->Iterations(kPasses)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("batched/" + s.name).c_str(), draw_scene, &s, true)
            ->Iterations(kPasses)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary(all);
    glfwTerminate();
    return 0;
}
