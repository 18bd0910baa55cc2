// Rendering benchmark: the scenes the player sees (tests/scenes: recorded from one game
// the rules play from the start), drawn by the real OpenGL code on whatever OpenGL the X
// server in DISPLAY gives, Mesa's software renderer on a machine without a GPU. Each
// scene is drawn these ways in the same run, one after the other:
//   plain    each call of the game one OpenGL call (the plain backend the presenters are held to);
//   quads    batched: runs of quads in one state from vertex buffers, quads that colour no
//            pixel left out, every quad whole (the desktop game's way);
//   shapes   batched, each light cut to the part of it that can change a pixel where that
//            saves more fragments than its triangles cost (draw/light_shapes.h);
//   every    every light cut, whatever its triangles cost;
//   colour   the game's shapes with every light drawn in its plain colour, no programme;
//   opaque   those again with blending off everywhere.
// Shapes against colour is the light shader's arithmetic; colour against opaque is the
// blending. Every frame ends with glFinish, so its time is the whole work of drawing it.
// Before timing, every scene is drawn once each way, so the driver has compiled what it
// needs (the first use of a state costs the game one slow frame, once per run of the
// program). Per scene and way: median, 95th percentile and worst milliseconds per frame,
// frames over the 16.7 ms of a 60 Hz frame (per pass over the scene), the processor time
// of the whole process per frame (the renderer's threads included), and for the batched
// ways the draws and falloff changes per frame. Summary tables follow the benchmark's own,
// and a last one for the figure the presenters cut a light by (kFragmentsATriangle):
// frames of about 2.4 million pixels of tile-like lights of one size each, drawn whole
// and cut to their octagons, the processor time a frame of each.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "desktop/helpers/heap_policy.h"
#include "draw/draw_batches.h"
#include "draw/light_quads.h"
#include "draw/light_shapes.h"
#include "draw/recording_backend.h"
#include "fragment_count.h"
#include "hidden_gl.h"
#include "desktop/opengl/gl_backend.h"
#include "desktop/opengl/gl_presenter.h"
#include "desktop/opengl/gl_setup.h"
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
enum class way { plain, quads, shapes, every, colour, opaque };
constexpr way kWays[] = {way::plain, way::quads, way::shapes, way::every, way::colour, way::opaque};
const char* way_name(way w) {
    switch (w) {
        case way::plain: return "plain";
        case way::quads: return "quads";
        case way::shapes: return "shapes";
        case way::every: return "every";
        case way::colour: return "colour";
        case way::opaque: return "opaque";
    }
    return "?";
}
std::map<std::string, std::map<way, std::vector<figures>>> g_summary;  // scene, way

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
    scene_drawer() : plain_(g_resources), quads_(g_resources, 0), shapes_(g_resources, kLightSides) {}

    void draw(const scenes::frame_calls& calls, way w) {
        if (w == way::plain) {
            replay(calls, plain_);
        } else {
            batcher_.begin_frame(batches_);
            replay(calls, batcher_);
            if (w == way::quads) {
                quads_.draw(batches_);
            } else if (w == way::shapes) {
                shapes_.draw(batches_);
            } else if (w == way::every) {
                shape_frame(batches_, shaped_.shapes, kLightSides, 0);
                plan_draws(falloff_from::uniform, shaped_);
                shapes_.draw(shaped_);
            } else {
                shape_frame(batches_, shaped_.shapes);
                for (batch_run& run : shaped_.shapes.runs) {
                    if (run.state.light_program) run.state = batch_state{false, 0, run.state.blend, false};
                    if (w == way::opaque) run.state.blend = blend_mode::off;
                }
                plan_draws(falloff_from::uniform, shaped_);
                shapes_.draw(shaped_);
            }
        }
        glFinish();
    }
    const draw_batches& batches() const { return batches_; }

private:
    gl_backend plain_;
    gl_presenter quads_;
    gl_presenter shapes_;
    batching_backend batcher_;
    draw_batches batches_;
    frame_draws shaped_;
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

void draw_scene(benchmark::State& state, const scenes::scene* s, way w) {
    const bool batched = w != way::plain;
    scene_drawer drawer;
    std::vector<double> ms;
    double cpu_ms = 0, runs = 0, falloffs = 0;
    for (auto _ : state) {
        for (const scenes::frame_calls& f : s->frames) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = process_cpu_ms();
            drawer.draw(f, w);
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
    g_summary[s->name][w].push_back(f);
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
    std::printf("\nms per frame, medians of %d measurements; frames over 16.7 ms per pass\n", kRepetitions);
    std::printf("%-6s %6s  %-21s %-21s %-21s %-16s %s\n", "scene", "frames", "median", "p95", "worst", "over 16.7",
                "what");
    std::printf("%-6s %6s  %-21s %-21s %-21s %-16s\n", "", "", "plain/quads/shapes", "plain/quads/shapes",
                "plain/quads/shapes", "plain/q/s");
    for (const scenes::scene& s : all) {
        auto it = g_summary.find(s.name);
        if (it == g_summary.end() || it->second.size() < 3) continue;
        const std::vector<figures>& p = it->second[way::plain];
        const std::vector<figures>& q = it->second[way::quads];
        const std::vector<figures>& h = it->second[way::shapes];
        auto three = [&](double figures::*field) {
            char text[64];
            std::snprintf(text, sizeof text, "%5.1f /%5.1f /%5.1f", median_of(p, field), median_of(q, field),
                          median_of(h, field));
            return std::string(text);
        };
        std::printf("%-6s %6zu  %-21s %-21s %-21s %4.0f/%4.0f/%4.0f  %s\n", s.name.c_str(), s.frames.size(),
                    three(&figures::median).c_str(), three(&figures::p95).c_str(), three(&figures::worst).c_str(),
                    median_of(p, &figures::over), median_of(q, &figures::over), median_of(h, &figures::over),
                    s.what.c_str());
    }
    std::printf(
        "\nShapes (s) and every light cut (e) against quads (q) in this run, ratios of the medians over the "
        "measurements; and what a frame of shapes is made of: the light shader's arithmetic (shapes - "
        "colour) and the blending (colour - opaque), as shares of the shapes' median\n");
    std::printf("%-6s %13s %10s %11s %10s %9s %9s %9s %8s %9s\n", "scene", "median s/q", "p95 s/q", "median e/q",
                "p95 e/q", "shapes", "colour", "opaque", "shader", "blending");
    for (const scenes::scene& s : all) {
        auto it = g_summary.find(s.name);
        if (it == g_summary.end() || it->second.size() < std::size(kWays)) continue;
        auto med = [&](way w, double figures::*field) { return median_of(it->second[w], field); };
        const double shapes = med(way::shapes, &figures::median), colour = med(way::colour, &figures::median),
                     opaque = med(way::opaque, &figures::median);
        std::printf("%-6s %13.3f %10.3f %11.3f %10.3f %9.2f %9.2f %9.2f %7.0f%% %8.0f%%\n", s.name.c_str(),
                    shapes / med(way::quads, &figures::median),
                    med(way::shapes, &figures::p95) / med(way::quads, &figures::p95),
                    med(way::every, &figures::median) / med(way::quads, &figures::median),
                    med(way::every, &figures::p95) / med(way::quads, &figures::p95), shapes, colour, opaque,
                    100 * (shapes - colour) / shapes, 100 * (colour - opaque) / shapes);
    }
}

// Lights of one size, whole and cut, in frames of about the same pixels: what a cut costs
// against what it saves, by the size of the light.
void print_light_sizes() {
    std::printf(
        "\nLights of one size over the background, about 2.4 million of their pixels a frame: processor ms a "
        "frame (median of 25), whole and every light cut to its octagon, and the fragments a triangle "
        "added costs, in fragments at the frame's average cost of one\n");
    std::printf("%6s %7s %12s %12s %8s %14s\n", "size", "lights", "whole", "cut", "cut/whole", "a triangle");
    gl_presenter presenter(g_resources);
    batching_backend batcher;
    draw_batches batches;
    frame_draws whole, cut;
    for (const float size : {40.0f, 57.0f, 80.0f, 120.0f, 200.0f, 400.0f}) {
        recording_backend rec;
        rec.set_blend(blend_mode::off);
        rec.use_light_program(false);
        draw_gradient_quad(rec, {0.2f, 0.3f, 0.5f}, {0.4f, 0.7f, 0.9f}, 0, 0, 600, 800, 1, 1, 0);
        rec.set_blend(blend_mode::normal);
        rec.use_light_program(true);
        rec.set_falloff(0.4321f);
        const int count = static_cast<int>(2.4e6f / (size * size));
        for (int i = 0; i < count; ++i)  // spread over the window, off the pixel grid
            draw_gradient_quad(rec, {0.9f, 0.5f, 0.2f}, {0.3f, 0.2f, 0.1f}, std::fmod(37.31f * i, 600 - size),
                               std::fmod(53.7f * i + 0.37f * i * i, 800 - size), size, size, 1, 1, 0);
        batcher.begin_frame(batches);
        replay(rec.calls(), batcher);
        shape_frame(batches, whole.shapes, 0);
        shape_frame(batches, cut.shapes, kLightSides, 0);
        plan_draws(falloff_from::uniform, whole);
        plan_draws(falloff_from::uniform, cut);
        std::vector<double> ms[2];
        for (int k = 0; k < 50; ++k) {
            const double c0 = process_cpu_ms();
            presenter.draw(k % 2 == 0 ? whole : cut);
            glFinish();
            ms[k % 2].push_back(process_cpu_ms() - c0);
        }
        const double w = percentile(ms[0], 0.5), c = percentile(ms[1], 0.5);
        // A triangle's cost in fragments of the whole frame's average cost: what the cut
        // saved, in fragments, plus what it cost over that, for each triangle it added.
        const double drawn = static_cast<double>(fragments::of_shapes(whole.shapes));
        const double saved = drawn - static_cast<double>(fragments::of_shapes(cut.shapes));
        const double added = static_cast<double>(cut.shapes.indices.size() - whole.shapes.indices.size()) / 3;
        std::printf("%6.0f %7d %9.2f ms %9.2f ms %8.3f %14.0f\n", static_cast<double>(size), count, w, c, c / w,
                    (saved + (c - w) / (w / drawn)) / added);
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
            for (const way w : kWays)
                for (const scenes::frame_calls& f : s.frames) warm.draw(f, w);
    }
    for (const scenes::scene& s : all)
        for (const way w : kWays)
            benchmark::RegisterBenchmark((std::string(way_name(w)) + "/" + s.name).c_str(), draw_scene, &s, w)
                ->Iterations(kPasses)
                ->Repetitions(kRepetitions)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
    // The repetitions of all ways and scenes take turns, so that each way sees the same
    // load on a shared machine.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int arg_count = static_cast<int>(args.size());
    benchmark::Initialize(&arg_count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary(all);
    print_light_sizes();
    glfwTerminate();
    return 0;
}
