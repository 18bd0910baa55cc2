// vec2d and color: lengths, headings and their unwrapping, the in-place setters, and the
// arithmetic forms that must leave their operands alone and start with clean angle fields.
#include <gtest/gtest.h>

#include <cmath>

#include "values/color.h"
#include "values/vec2d.h"

namespace nedor {
namespace {

// Looser than EXPECT_FLOAT_EQ for values that pass through sine, cosine or arc cosine.
constexpr float kAngleTol = 1e-3f;
// Absolute tolerances, because several expected values are 0, where a comparison in float steps
// leaves almost no slack. This one is for vector components; angles get the looser one since they
// are in degrees and reach 720, where neighbouring floats are already about 6e-5 apart.
constexpr float kTrigTol = 1e-5f;

// Create takes only x and y, so the angle fields are written directly. That lets a test start from
// fields that disagree with the vector or with each other, which shows which field a method reads
// or writes.
vec2d with_angles(float x, float y, float angle, float rangle, float angle_cnt) {
    vec2d v = vec2d::Create(x, y);
    v.angle = angle;
    v.rangle = rangle;
    v.angle_cnt = angle_cnt;
    return v;
}

// Points v along heading `degrees` (0 down the screen, 90 to the right), keeping its angle fields.
void turn_to(vec2d& v, double degrees) {
    // Sine goes to x and cosine to y because headings start at +y: 0 gives (0, 1) and 90 gives (1,
    // 0). The result has length 1, whatever length v had.
    const double rad = degrees * 3.14159265358979323846 / 180.0;
    v.set_xy(static_cast<float>(std::sin(rad)), static_cast<float>(std::cos(rad)));
}

TEST(Vec2d, DefaultIsAllZero) {
    // A const object with no initializer compiles only if the type initializes its own members, so
    // this line checks that as well as the values.
    const vec2d v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.angle, 0.0f);
    EXPECT_EQ(v.rangle, 0.0f);
    EXPECT_EQ(v.angle_cnt, 0.0f);
}

struct length_case {
    float x, y, length;
};

TEST(Vec2d, Length) {
    // The 1e-30 case squares to 1e-60, which a float rounds to 0, so it passes only if the squares
    // are not held in float.
    const length_case cases[] = {
        {3, 4, 5}, {0, 0, 0}, {-3, 4, 5}, {0, -7, 7}, {1e-30f, 0, 1e-30f}, {30000, 40000, 50000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        const vec2d v = vec2d::Create(c.x, c.y);
        EXPECT_FLOAT_EQ(v.length(), c.length);
        EXPECT_FALSE(std::isnan(v.length()));
    }
}

TEST(Vec2d, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
    // Dividing by a length of 0 would give NaN, so the zero vector has to come back as it was.
    vec2d zero = vec2d::Create(0, 0);
    zero.normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_FALSE(std::isnan(zero.x) || std::isnan(zero.y));

    vec2d v = vec2d::Create(3, 4);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    vec2d tiny = vec2d::Create(-1e-20f, 0);  // squares to 1e-40: below float range, not in double
    tiny.normalize();
    EXPECT_FLOAT_EQ(tiny.x, -1.0f);
    EXPECT_EQ(tiny.y, 0.0f);
}

TEST(Vec2d, ScaleAndDot) {
    vec2d v = vec2d::Create(2, -3);
    v.scale(-1.5f);
    EXPECT_FLOAT_EQ(v.x, -3.0f);
    EXPECT_FLOAT_EQ(v.y, 4.5f);
    EXPECT_FLOAT_EQ(vec2d::Create(2, -3).dot(vec2d::Create(4, 5)), -7.0f);
}

struct heading_case {
    float x, y, angle;
};

TEST(Vec2d, GetAngleHeadings) {
    // The arc cosine of y / length cannot tell left from right: (3, 4) and (-3, 4) both give
    // 36.87. The sign of x decides, so (-3, 4) must become 360 - 36.87 = 323.13.
    const heading_case cases[] = {
        {0, 1, 0},    {1, 0, 90},    {0, -1, 180}, {-1, 0, 270}, {1, 1, 45},
        {0, 0, 90},  // the zero vector: arc cosine of 0
        {1, -1, 135}, {-1, -1, 225}, {-1, 1, 315}, {0, 250, 0},  {-3, 4, 323.13010f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        // 7 is none of the expected headings, so a call that wrote nothing would fail. 11 and 720
        // mark the two fields that must survive.
        vec2d v = with_angles(c.x, c.y, 7, 11, 720);
        v.get_angle();
        EXPECT_NEAR(v.angle, c.angle, kAngleTol);
        EXPECT_GE(v.angle, 0.0f);
        EXPECT_LT(v.angle, 360.0f);
        // Only the heading changes: the vector and the other angle fields stay.
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.rangle, 11.0f);
        EXPECT_EQ(v.angle_cnt, 720.0f);
    }
}

TEST(Vec2d, GetRangleUnwrapsAcrossNorthBothWays) {
    // The angle left by the last call is what the next heading is compared with. From 350 to 10
    // the raw change is -340, more than half a turn, so it counts as a wrap: the counter gains 360
    // and rangle is 10 + 360 = 370. Turning back gives +340 and takes the 360 off again.
    vec2d v = with_angles(0, 0, 350, 350, 0);
    turn_to(v, 10);
    v.get_rangle();
    EXPECT_NEAR(v.angle, 10.0f, kAngleTol);
    EXPECT_EQ(v.angle_cnt, 360.0f);
    EXPECT_NEAR(v.rangle, 370.0f, kAngleTol);

    turn_to(v, 350);
    v.get_rangle();
    EXPECT_NEAR(v.angle, 350.0f, kAngleTol);
    EXPECT_EQ(v.angle_cnt, 0.0f);
    EXPECT_NEAR(v.rangle, 350.0f, kAngleTol);
}

TEST(Vec2d, GetRangleFollowsAFullTurnInSmallSteps) {
    // Turning left in 30 degree steps for two whole turns and back: rangle tracks the
    // total turn and the counter stays a multiple of 360.
    vec2d v = vec2d::Create(0, 1);
    v.get_rangle();
    EXPECT_NEAR(v.rangle, 0.0f, kAngleTol);
    for (int step = 1; step <= 24; ++step) {
        // Step 1 moves the heading from 0 to 330, a raw change of +330, so the counter drops to
        // -360 and rangle is 330 - 360 = -30. The next wrap comes at step 13, which brings the
        // counter to -720.
        turn_to(v, -30.0 * step);
        v.get_rangle();
        EXPECT_NEAR(v.rangle, -30.0f * step, kAngleTol) << "step " << step;
        // Exact comparison works here because these multiples of 360 are whole numbers that a
        // float holds without rounding.
        EXPECT_EQ(std::fmod(v.angle_cnt, 360.0f), 0.0f);
    }
    EXPECT_EQ(v.angle_cnt, -720.0f);
    for (int step = 23; step >= 0; --step) {
        turn_to(v, -30.0 * step);
        v.get_rangle();
        EXPECT_NEAR(v.rangle, -30.0f * step, kAngleTol) << "back, step " << step;
    }
    EXPECT_EQ(v.angle_cnt, 0.0f);
}

TEST(Vec2d, GetRangleLeavesTheCounterAloneOnAHalfTurn) {
    // A jump of exactly 180 degrees is not taken as a wrap.
    vec2d v = with_angles(0, 1, 0, 0, 0);
    // This call settles the stored angle at 0, so the next change is exactly 180. Were that
    // counted as a wrap, the counter would be -360 and rangle -180.
    v.get_rangle();
    v.set_xy(0, -1);
    v.get_rangle();
    EXPECT_FLOAT_EQ(v.angle, 180.0f);
    EXPECT_EQ(v.angle_cnt, 0.0f);
    EXPECT_FLOAT_EQ(v.rangle, 180.0f);
}

struct set_heading_case {
    const char* name;
    // A pointer to member lets one table run all four setters through the same checks.
    void (vec2d::*op)();
    float start_x, start_y;
    float angle, rangle;
    float want_x, want_y;
};

TEST(Vec2d, SettingAHeadingWritesSineAndCosine) {
    // The forms ending in _len multiply sine and cosine by the old length: (6, 8) has length 10,
    // so 30 degrees gives (5, 8.66). The others give a unit vector. A rangle of 450 is one turn
    // past 90 and points the same way, to (1, 0).
    const set_heading_case cases[] = {
        {"set_angle_len on (0,-5), angle 90", &vec2d::set_angle_len, 0, -5, 90, 0, 5, 0},
        {"set_angle ignores the length", &vec2d::set_angle, 0, -5, 90, 0, 1, 0},
        {"set_angle uses angle, not rangle", &vec2d::set_angle, 3, 4, 180, 90, 0, -1},
        {"set_rangle uses rangle", &vec2d::set_rangle, 3, 4, 0, 450, 1, 0},
        {"set_rangle_len keeps the length", &vec2d::set_rangle_len, 3, 4, 0, -90, -5, 0},
        {"set_angle_len on the zero vector", &vec2d::set_angle_len, 0, 0, 45, 0, 0, 0},
        {"set_angle_len 30 degrees", &vec2d::set_angle_len, 6, 8, 30, 0, 5, 8.660254f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vec2d v = with_angles(c.start_x, c.start_y, c.angle, c.rangle, 360);
        (v.*c.op)();
        // Cosine of 90 degrees does not come out as exactly 0 in floating point, hence the
        // tolerance.
        EXPECT_NEAR(v.x, c.want_x, kTrigTol);
        EXPECT_NEAR(v.y, c.want_y, kTrigTol);
        EXPECT_EQ(v.angle, c.angle);
        EXPECT_EQ(v.rangle, c.rangle);
        EXPECT_EQ(v.angle_cnt, 360.0f);
    }
}

TEST(Vec2d, SetVCopiesAllButTheTurnCounter) {
    const vec2d source = with_angles(1, 2, 33, 753, 720);
    vec2d v = with_angles(9, 9, 9, 9, -360);
    v.set_v(source);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.angle, 33.0f);
    EXPECT_EQ(v.rangle, 753.0f);
    // The copied rangle is the source's 33 + 720, while v keeps its own counter, so after set_v
    // rangle need not equal angle plus angle_cnt.
    EXPECT_EQ(v.angle_cnt, -360.0f);
}

TEST(Vec2d, SetAndSetXy) {
    vec2d v = with_angles(5, 6, 45, 405, 360);
    v.set(2);
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.angle, 0.0f);
    EXPECT_EQ(v.rangle, 0.0f);
    EXPECT_EQ(v.angle_cnt, 360.0f);

    vec2d w = with_angles(5, 6, 45, 405, 360);
    // Unlike set, set_xy keeps angle and rangle. turn_to depends on this, since get_rangle needs
    // the previous angle to notice a wrap.
    w.set_xy(-1, 7);
    EXPECT_EQ(w.x, -1.0f);
    EXPECT_EQ(w.y, 7.0f);
    EXPECT_EQ(w.angle, 45.0f);
    EXPECT_EQ(w.rangle, 405.0f);
    EXPECT_EQ(w.angle_cnt, 360.0f);
}

struct arithmetic_case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer. The scalar forms take b
    // too, only to fit the signature.
    vec2d (*op)(const vec2d& a, const vec2d& b);
    float want_x, want_y;
};

TEST(Vec2d, ArithmeticMakesNewVectorsWithCleanAngles) {
    const arithmetic_case cases[] = {
        {"addv", [](const vec2d& a, const vec2d& b) { return a.addv(b); }, 13, -16},
        {"subv", [](const vec2d& a, const vec2d& b) { return a.subv(b); }, 7, 24},
        {"mulv", [](const vec2d& a, const vec2d& b) { return a.mulv(b); }, 30, -80},
        {"add", [](const vec2d& a, const vec2d&) { return a.add(20); }, 30, 24},
        {"sub", [](const vec2d& a, const vec2d&) { return a.sub(20); }, -10, -16},
        {"mul", [](const vec2d& a, const vec2d&) { return a.mul(-0.5f); }, -5, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both operands carry nonzero angle fields, so a result that started as a copy of either
        // would fail the zero checks below.
        const vec2d a = with_angles(10, 4, 21.8f, 381.8f, 360);
        const vec2d b = with_angles(3, -20, 171, -189, -360);
        const vec2d result = c.op(a, b);
        EXPECT_FLOAT_EQ(result.x, c.want_x);
        EXPECT_FLOAT_EQ(result.y, c.want_y);
        EXPECT_EQ(result.angle, 0.0f);
        EXPECT_EQ(result.rangle, 0.0f);
        EXPECT_EQ(result.angle_cnt, 0.0f);
        // Neither operand changed.
        EXPECT_EQ(a.x, 10.0f);
        EXPECT_EQ(a.y, 4.0f);
        EXPECT_EQ(a.angle, 21.8f);
        EXPECT_EQ(a.rangle, 381.8f);
        EXPECT_EQ(a.angle_cnt, 360.0f);
        EXPECT_EQ(b.x, 3.0f);
        EXPECT_EQ(b.y, -20.0f);
        EXPECT_EQ(b.angle_cnt, -360.0f);
    }
}

TEST(Vec2d, SubMovesAPointLeftAndUpByTheSameAmount) {
    const vec2d click = vec2d::Create(300, 400);
    const vec2d corner = click.sub(40);
    EXPECT_EQ(corner.x, 260.0f);
    EXPECT_EQ(corner.y, 360.0f);
}

struct color_case {
    const char* name;
    // Computed while the table is built, so the loop only compares, and the checks after it see
    // the operands once every product has been made.
    color result;
    float r, g, b;
};

TEST(Color, MulAndMulc) {
    const color warm = color::Create(1, 0.9f, 0.3f);
    const color dark_red = color::Create(0.4f, 0.1f, 0.1f);
    const color orange = color::Create(1, 0.45f, 0.1f);
    // mulc works channel by channel: green of dark_red times orange is 0.1 * 0.45 = 0.045. Results
    // may leave the 0 to 1 range, as 2 * 4 = 8 does.
    const color_case cases[] = {
        {"mul 0.3", warm.mul(0.3f), 0.3f, 0.27f, 0.09f},
        {"mulc", dark_red.mulc(orange), 0.4f, 0.045f, 0.01f},
        {"mul 2 is not clamped", color::Create(0.8f, 0.5f, 0.1f).mul(2), 1.6f, 1.0f, 0.2f},
        {"mul -1 is not clamped", warm.mul(-1), -1, -0.9f, -0.3f},
        {"mulc above 1 is not clamped", color::Create(2, 3, 0.5f).mulc(color::Create(4, 0.5f, 0.5f)), 8, 1.5f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.result.r, c.r);
        EXPECT_FLOAT_EQ(c.result.g, c.g);
        EXPECT_FLOAT_EQ(c.result.b, c.b);
    }
    // The receivers and the argument are unchanged.
    EXPECT_EQ(warm.r, 1.0f);
    EXPECT_EQ(warm.g, 0.9f);
    EXPECT_EQ(warm.b, 0.3f);
    EXPECT_EQ(dark_red.g, 0.1f);
    EXPECT_EQ(orange.g, 0.45f);
}

TEST(Color, DefaultIsBlack) {
    const color c;
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
}

}  // namespace
}  // namespace nedor
