// The fragments of every scene (tests/scenes: recorded from one game the rules play from
// the start), counted in software on the 600 x 800 screen (tests/scenes/fragment_count.h),
// and what shaping them costs the processor. No display is needed.
//   benchmark  shape_frame over every frame of a scene: microseconds a frame, and the
//              vertices and triangles it sends;
//   table      per scene, a frame's fragments with every quad whole, the floor (those
//              that can change a pixel), with the lights cut (the browser's way: a light
//              cut where it saves more fragments than its triangles cost), and with
//              every light cut, and each way's ratio to the floor: the scene's sums, and
//              the frames' 95th percentiles; then every light cut with 8, 12 and 16 sides
//              to a light's polygon, and the triangles each sends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "draw/draw_batches.h"
#include "draw/light_shapes.h"
#include "draw/recording_backend.h"
#include "fragment_count.h"
#include "scenes.h"

namespace nedor {
namespace {

struct scene_frames {
    const scenes::scene* scene;
    std::vector<draw_batches> frames;
};

void shape_scene(benchmark::State& state, const scene_frames* s) {
    shaped_frame out;
    double vertices = 0, triangles = 0;
    for (auto _ : state) {
        for (const draw_batches& f : s->frames) {
            shape_frame(f, out);
            benchmark::DoNotOptimize(out.indices.data());
            vertices += static_cast<double>(out.vertices.size());
            triangles += static_cast<double>(out.indices.size() / 3);
        }
    }
    const double frames = static_cast<double>(state.iterations()) * static_cast<double>(s->frames.size());
    state.counters["us_a_frame"] =
        benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["vertices"] = vertices / frames;
    state.counters["triangles"] = triangles / frames;
}

double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(0.95 * static_cast<double>(v.size() - 1) + 0.5)];
}

double sum(const std::vector<double>& v) {
    double s = 0;
    for (const double x : v) s += x;
    return s;
}

void print_fragments(const std::vector<scene_frames>& all) {
    constexpr int kSides[] = {8, 12, 16};
    std::printf(
        "\nFragments a frame, in millions: every quad whole, the floor, the lights cut (%d "
        "sides, a light cut where it saves %.0f fragments a triangle it adds) and with every light cut; "
        "ratios to the floor of the scene's sums (and of the 95th percentiles of the frames); triangles a "
        "frame whole and cut\n",
        kLightSides, static_cast<double>(kFragmentsATriangle));
    std::printf("%-6s %6s  %-10s %-10s %-10s %-10s %-14s %-14s %-14s %s\n", "scene", "frames", "whole p95", "floor p95",
                "cut p95", "every p95", "whole/floor", "cut/floor", "every/floor", "triangles");
    std::vector<std::vector<double>> by_sides(std::size(kSides));
    std::vector<std::vector<double>> triangles(std::size(kSides) + 1);
    for (const scene_frames& s : all) {
        std::vector<double> before, floor, after, every, tri_before, tri_after;
        std::vector<std::vector<double>> sides_after(std::size(kSides)), sides_tri(std::size(kSides));
        shaped_frame shaped;
        for (const draw_batches& f : s.frames) {
            const fragments::counts c = fragments::of_quads(f);
            before.push_back(static_cast<double>(c.drawn));
            floor.push_back(static_cast<double>(c.floor));
            tri_before.push_back(static_cast<double>(f.vertices.size() / 2));
            for (std::size_t k = 0; k < std::size(kSides); ++k) {
                shape_frame(f, shaped, kSides[k], 0);
                sides_after[k].push_back(static_cast<double>(fragments::of_shapes(shaped)));
                sides_tri[k].push_back(static_cast<double>(shaped.indices.size() / 3));
            }
            shape_frame(f, shaped);
            after.push_back(static_cast<double>(fragments::of_shapes(shaped)));
            tri_after.push_back(static_cast<double>(shaped.indices.size() / 3));
            shape_frame(f, shaped, kLightSides, 0);
            every.push_back(static_cast<double>(fragments::of_shapes(shaped)));
        }
        const double n = static_cast<double>(s.frames.size());
        std::printf(
            "%-6s %6zu  %6.2f     %6.2f     %6.2f     %6.2f     %5.3f (%5.3f) %5.3f (%5.3f) %5.3f (%5.3f) %5.0f -> "
            "%5.0f\n",
            s.scene->name.c_str(), s.frames.size(), p95(before) * 1e-6, p95(floor) * 1e-6, p95(after) * 1e-6,
            p95(every) * 1e-6, sum(before) / sum(floor), p95(before) / p95(floor), sum(after) / sum(floor),
            p95(after) / p95(floor), sum(every) / sum(floor), p95(every) / p95(floor), sum(tri_before) / n,
            sum(tri_after) / n);
        triangles[0].push_back(sum(tri_before) / static_cast<double>(s.frames.size()));
        for (std::size_t k = 0; k < std::size(kSides); ++k) {
            by_sides[k].push_back(sum(sides_after[k]) / sum(floor));
            triangles[k + 1].push_back(sum(sides_tri[k]) / static_cast<double>(s.frames.size()));
        }
    }
    std::printf(
        "\nSides to a light's polygon, every light cut: the scene's fragments / floor, and triangles a frame "
        "(quads: two a quad)\n");
    std::printf("%-6s %10s", "scene", "quads tri");
    for (const int n : kSides) std::printf("   %2d: ratio  tri", n);
    std::printf("\n");
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::printf("%-6s %10.0f", all[i].scene->name.c_str(), triangles[0][i]);
        for (std::size_t k = 0; k < std::size(kSides); ++k)
            std::printf("   %9.3f %5.0f", by_sides[k][i], triangles[k + 1][i]);
        std::printf("\n");
    }
}

}  // namespace
}  // namespace nedor

int main(int argc, char** argv) {
    using namespace nedor;
    static const std::vector<scenes::scene> recorded = scenes::record_scenes();
    static std::vector<scene_frames> all;
    batching_backend batcher;
    for (const scenes::scene& s : recorded) {
        scene_frames f{&s, {}};
        for (const scenes::frame_calls& calls : s.frames) {
            f.frames.emplace_back();
            batcher.begin_frame(f.frames.back());
            replay(calls, batcher);
        }
        all.push_back(std::move(f));
    }
    for (const scene_frames& s : all)
        benchmark::RegisterBenchmark(("shape/" + s.scene->name).c_str(), shape_scene, &s)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_fragments(all);
    return 0;
}
