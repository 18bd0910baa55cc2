// step_pacer on made-up animation frame times: 60 steps a second at any display rate, one
// step a frame at 60 Hz even with jittery frame times, slow frames caught up, the catch-up
// capped so that slower frames slow the game smoothly, and one step after a pause.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "web/helpers/step_pacer.h"

namespace nedor {
namespace {

// The steps each frame ran, for frames at the given times.
std::vector<int> steps_at(const std::vector<double>& times) {
    step_pacer pacer;
    std::vector<int> steps;
    for (const double t : times) steps.push_back(pacer.steps_due(t));
    return steps;
}

// Frame times of a display at `hz` for `seconds`, from t = 5000 ms, each moved by up to
// `jitter_ms` either way (a fixed pseudo-random pattern).
std::vector<double> display(double hz, double seconds, double jitter_ms = 0) {
    std::vector<double> times;
    const int frames = static_cast<int>(std::lround(hz * seconds));
    unsigned state = 12345;
    for (int i = 0; i < frames; ++i) {
        state = state * 1103515245u + 12345u;
        const double wobble = jitter_ms * ((state >> 16) % 2001 / 1000.0 - 1.0);
        times.push_back(5000.0 + i * 1000.0 / hz + wobble);
    }
    return times;
}

int total(const std::vector<int>& steps) {
    int sum = 0;
    for (const int s : steps) sum += s;
    return sum;
}

TEST(StepPacer, SixtyStepsASecondAtAnyDisplayRate) {
    struct rate_case {
        double hz;
        double jitter_ms;
        int most_in_a_frame;  // the most steps any frame should run
    };
    const rate_case cases[] = {
        {60, 0, 1},    {60, 3, 1}, {59.94, 1, 2}, {75, 1, 1}, {120, 1, 1}, {144, 1, 1},
        {240, 0.5, 1}, {30, 2, 2}, {50, 1, 2},    {20, 1, 3}, {8, 2, 8},
    };
    for (const rate_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, jitter " << c.jitter_ms << " ms");
        const std::vector<double> times = display(c.hz, 10, c.jitter_ms);
        const std::vector<int> steps = steps_at(times);
        // Every step due by the last frame (from half a step early) has run, and no more:
        // about 600 in the ten seconds.
        const double span = times.back() - times.front();
        const int due = static_cast<int>(std::floor((span + step_pacer::kStepMs / 2) / step_pacer::kStepMs)) + 1;
        EXPECT_NEAR(total(steps), due, 1);
        EXPECT_NEAR(total(steps), 600, 1000.0 / c.hz / step_pacer::kStepMs + 1);
        int most = 0;
        for (const int s : steps) most = std::max(most, s);
        EXPECT_LE(most, c.most_in_a_frame);
        // No long run of frames without a step where a step fits in every frame or two.
        if (c.hz >= 60) {
            int idle = 0, longest_idle = 0;
            for (const int s : steps) {
                idle = s == 0 ? idle + 1 : 0;
                longest_idle = std::max(longest_idle, idle);
            }
            EXPECT_LE(longest_idle, static_cast<int>(std::ceil(c.hz / 60.0)));
        }
    }
}

TEST(StepPacer, OneStepEveryFrameAtSixtyHertzDespiteJitter) {
    const std::vector<int> steps = steps_at(display(60, 5, 4));
    for (std::size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], 1) << "frame " << i;
}

TEST(StepPacer, ASlowFrameIsCaughtUpWithExtraSteps) {
    // 60 Hz, then one frame 50 ms late: that frame runs the three steps due, then one a frame.
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) times.push_back(i * 1000.0 / 60);
    const double late = times.back() + 1000.0 / 60 + 50;
    for (int i = 0; i < 10; ++i) times.push_back(late + i * 1000.0 / 60);
    const std::vector<int> steps = steps_at(times);
    EXPECT_EQ(steps[10], 4);
    for (std::size_t i = 11; i < steps.size(); ++i) EXPECT_EQ(steps[i], 1) << "frame " << i;
    EXPECT_EQ(total(steps), 23);
}

TEST(StepPacer, CatchUpIsCapped) {
    struct gap_case {
        const char* name;
        double gap_ms;  // the time the frame after ten steady ones comes late by
        int steps;      // what that frame runs
    };
    const gap_case cases[] = {
        {"three steps late", 3 * 1000.0 / 60 - 1, 4},
        {"a fifth of a second late", 200, 13},
        {"a quarter of a second late", 245, step_pacer::kMaxSteps},
        {"a frame of a second", 1000, step_pacer::kMaxSteps},
        {"a frame of ten minutes, with no pause said", 600000, step_pacer::kMaxSteps},
    };
    for (const gap_case& c : cases) {
        SCOPED_TRACE(c.name);
        step_pacer pacer;
        double t = 1000;
        for (int i = 0; i < 10; ++i, t += 1000.0 / 60) ASSERT_EQ(pacer.steps_due(t), 1);
        t += c.gap_ms;
        EXPECT_EQ(pacer.steps_due(t), c.steps);
        // No backlog is left over: the frames after it run one step each.
        for (int i = 1; i <= 30; ++i) ASSERT_EQ(pacer.steps_due(t + i * 1000.0 / 60), 1) << "frame " << i << " after";
    }
}

// Steps a second over `seconds` of frames `frame_ms` apart.
double steps_a_second(double frame_ms, double seconds = 20) {
    step_pacer pacer;
    int steps = 0;
    double t = 5000;
    pacer.steps_due(t);
    for (; t < 5000 + seconds * 1000;) {
        t += frame_ms;
        steps += pacer.steps_due(t);
    }
    return steps / ((t - 5000) / 1000);
}

TEST(StepPacer, SlowFramesSlowTheGameSmoothlyWithNoCliff) {
    // Real time while a frame holds no more than the cap, then the cap a frame.
    EXPECT_NEAR(steps_a_second(100), 60, 0.5);
    EXPECT_NEAR(steps_a_second(250), 60, 0.5);
    EXPECT_GE(steps_a_second(300), 40);
    EXPECT_GE(steps_a_second(400), 30);
    EXPECT_NEAR(steps_a_second(1000), step_pacer::kMaxSteps, 0.5);
    // From 20 ms to 2 s frames, a frame 1 ms slower never costs more than a little.
    double before = steps_a_second(20);
    for (double ms = 21; ms <= 2000; ms += 1) {
        const double now = steps_a_second(ms);
        ASSERT_LE(now, before + 0.5) << ms << " ms frames run more steps than a millisecond less";
        ASSERT_GE(now, before * 0.97 - 0.5) << ms << " ms frames: " << now << " steps a second against " << before;
        before = now;
    }
}

TEST(StepPacer, APauseRunsOneStepAfterIt) {
    // A tab in the background, a frozen page: the page says so and the pacer restarts, so
    // however long the pause, the frame after it runs one step.
    for (const double away_ms : {300.0, 1000.0, 600000.0}) {
        SCOPED_TRACE(away_ms);
        step_pacer pacer;
        double t = 1000;
        for (int i = 0; i < 10; ++i, t += 1000.0 / 60) ASSERT_EQ(pacer.steps_due(t), 1);
        pacer.restart();
        t += away_ms;
        EXPECT_EQ(pacer.steps_due(t), 1);
        for (int i = 1; i <= 30; ++i) ASSERT_EQ(pacer.steps_due(t + i * 1000.0 / 60), 1) << "frame " << i << " after";
    }
}

TEST(StepPacer, RestartRunsOneStepAndTakesTheNewBeat) {
    step_pacer pacer;
    EXPECT_EQ(pacer.steps_due(100), 1);
    EXPECT_EQ(pacer.steps_due(116.7), 1);
    pacer.restart();
    EXPECT_EQ(pacer.steps_due(120), 1);  // would be early on the old beat
    EXPECT_EQ(pacer.steps_due(120 + 1000.0 / 60), 1);
}

}  // namespace
}  // namespace nedor
