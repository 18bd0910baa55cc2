// frame_pacer on a fake clock: whatever the flip does (returns at once, waits for a 144 Hz
// or a 60 Hz retrace), the game advances 60 steps a second, never waits a negative time,
// waits nothing where the flip already paces at 60 Hz, and after a long stall starts again
// from now instead of rushing through catch-up frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "desktop/helpers/frame_pacer.h"

namespace nedor {
namespace {

constexpr double kSixtieth = 1.0 / 60.0;

// How long the flip holds the loop: given the time it is called, the time it returns.
using flip_model = std::function<double(double)>;

flip_model instant_flip() {
    return [](double t) { return t; };
}
flip_model fixed_flip(double seconds) {
    return [seconds](double t) { return t + seconds; };
}
// Waits for the next retrace of a display refreshing at `hz`.
flip_model retrace_flip(double hz) {
    return [hz](double t) { return (std::floor(t * hz) + 1) / hz; };
}

struct frame_record {
    double flipped;  // when the flip returned (the frame reached the screen)
    double wait;     // what the pacer asked for
    double woke;     // when the next frame starts
};

// Runs the loop: frame work, flip, pacer, sleep.
class paced_loop {
public:
    paced_loop(flip_model flip, double start = 1000.0) : flip_(std::move(flip)), now_(start) {}

    void run(int frames, double work = 0.002) {
        for (int i = 0; i < frames; ++i) {
            now_ = flip_(now_ + work);
            const double wait = pacer_.wait_after_flip(now_);
            frames_.push_back({now_, wait, now_ + wait});
            now_ += wait > 0 ? wait : 0;
        }
    }
    void stall(double seconds) { now_ += seconds; }

    const std::vector<frame_record>& frames() const { return frames_; }
    // Frames per second between the flips of two recorded frames.
    double rate(std::size_t from, std::size_t to) const {
        return static_cast<double>(to - from) / (frames_[to].flipped - frames_[from].flipped);
    }

private:
    flip_model flip_;
    double now_;
    frame_pacer pacer_;
    std::vector<frame_record> frames_;
};

void expect_no_negative_wait(const paced_loop& loop) {
    for (std::size_t i = 0; i < loop.frames().size(); ++i) ASSERT_GE(loop.frames()[i].wait, 0.0) << "frame " << i;
}

TEST(FramePacer, FirstFrameSetsTheBeatAndWaitsNothing) {
    frame_pacer pacer;
    EXPECT_EQ(pacer.wait_after_flip(0.0), 0.0);
    EXPECT_NEAR(pacer.wait_after_flip(0.004), kSixtieth - 0.004, 1e-12);
}

TEST(FramePacer, WithAnInstantFlipDeadlinesAreASixtiethApart) {
    paced_loop loop(instant_flip());
    loop.run(600);
    expect_no_negative_wait(loop);
    const auto& f = loop.frames();
    for (std::size_t i = 1; i < f.size(); ++i) {
        ASSERT_GT(f[i].wait, 0.0) << "frame " << i;
        ASSERT_NEAR(f[i].woke - f[i - 1].woke, kSixtieth, 1e-9) << "frame " << i;
    }
    EXPECT_NEAR(loop.rate(1, f.size() - 1), 60.0, 1e-6);
}

struct rate_case {
    const char* name;
    flip_model flip;
};

TEST(FramePacer, FastDisplaysStillGetSixtyFramesASecond) {
    const rate_case cases[] = {
        {"instant flip", instant_flip()},      {"flip returning 1/144 s later", fixed_flip(1.0 / 144)},
        {"144 Hz retrace", retrace_flip(144)}, {"120 Hz retrace", retrace_flip(120)},
        {"75 Hz retrace", retrace_flip(75)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paced_loop loop(c.flip);
        loop.run(1201);
        expect_no_negative_wait(loop);
        // 1200 frames in 20 s; a pacer that counts the period from the flip instead of from
        // the last deadline misses a retrace every frame on 144 Hz and runs at 48.
        EXPECT_NEAR(loop.rate(1, 1200), 60.0, 0.1);
    }
}

TEST(FramePacer, FlipsThatAlreadyTakeASixtiethAreNotWaitedOn) {
    const rate_case cases[] = {
        {"60 Hz retrace", retrace_flip(60)},
        {"59.94 Hz retrace", retrace_flip(59.94)},
        {"30 Hz retrace", retrace_flip(30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paced_loop loop(c.flip);
        loop.run(1200);
        for (std::size_t i = 0; i < loop.frames().size(); ++i) ASSERT_LT(loop.frames()[i].wait, 1e-9) << "frame " << i;
    }
}

TEST(FramePacer, UnevenFramesAverageSixty) {
    // Frame work between 0 and 30 ms (mean 15 ms): slow frames are made up by later ones.
    paced_loop loop(instant_flip());
    std::uint32_t seed = 12345;
    for (int i = 0; i < 1201; ++i) {
        seed = seed * 1664525u + 1013904223u;
        loop.run(1, 0.030 * (seed >> 8) / 16777216.0);
    }
    expect_no_negative_wait(loop);
    EXPECT_NEAR(loop.rate(1, 1200), 60.0, 0.5);
}

TEST(FramePacer, AfterAStallItStartsAgainFromNow) {
    paced_loop loop(instant_flip());
    loop.run(100);
    loop.stall(2.0);
    loop.run(30);
    expect_no_negative_wait(loop);
    const auto& f = loop.frames();
    const frame_record& resumed = f[100];
    // The frames after the stall keep the normal beat from the stalled frame's flip: no
    // burst of zero waits to catch up 120 missed frames.
    for (std::size_t i = 101; i < f.size(); ++i) {
        ASSERT_GT(f[i].wait, 0.0) << "frame " << i;
        ASSERT_NEAR(f[i].woke - resumed.woke, kSixtieth * static_cast<double>(i - 100), 1e-9) << "frame " << i;
    }
    EXPECT_NEAR(loop.rate(101, f.size() - 1), 60.0, 1e-6);
}

}  // namespace
}  // namespace nedor
