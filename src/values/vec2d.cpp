// vec2d arithmetic and headings. Squared lengths go through a double-precision power
// function and are compared with exactly zero, so a zero vector keeps length 0, never
// normalises, and gets the heading 90 (the arc cosine of 0).
#include "values/vec2d.h"

#include <cmath>

namespace nedor {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

double squared_length(float x, float y) { return std::pow(x, 2.0) + std::pow(y, 2.0); }

// Writes (sin a, cos a) * len into v, a in degrees.
void point_along(vec2d& v, float a, float len) {
    const double radians = a / kDegreesPerRadian;
    v.x = static_cast<float>(std::sin(radians) * len);
    v.y = static_cast<float>(std::cos(radians) * len);
}

}  // namespace

vec2d vec2d::Create(float x, float y) {
    vec2d v;
    v.x = x;
    v.y = y;
    return v;
}

void vec2d::normalize() {
    const double s = squared_length(x, y);
    if (s == 0.0) return;
    scale(static_cast<float>(1.0 / std::sqrt(s)));
}

void vec2d::scale(float f) {
    x *= f;
    y *= f;
}

float vec2d::dot(const vec2d& v) const { return x * v.x + y * v.y; }

float vec2d::length() const {
    const double s = squared_length(x, y);
    if (s == 0.0) return 0.0f;
    return static_cast<float>(std::sqrt(s));
}

void vec2d::get_angle() {
    vec2d unit = Create(x, y);
    unit.normalize();
    // The arc cosine in double precision, as the sine and cosine are: the float overload
    // (acosf) is the C library's own, correctly rounded in one and a little off in another,
    // so the same game would turn by other angles on another platform. In double, every
    // float from -1 to 1 gives the same degrees after the rounding to float.
    angle = static_cast<float>(std::acos(static_cast<double>(unit.y)) * kDegreesPerRadian);
    if (unit.x < 0) angle = 360.0f - angle;
}

void vec2d::get_rangle() {
    const float old = rangle;
    get_angle();
    rangle = angle + angle_cnt;
    const float d = rangle - old;
    if (d > 180.0f) angle_cnt -= 360.0f;
    if (d < -180.0f) angle_cnt += 360.0f;
    rangle = angle + angle_cnt;
}

void vec2d::set_angle() { point_along(*this, angle, 1.0f); }
void vec2d::set_angle_len() { point_along(*this, angle, length()); }
void vec2d::set_rangle() { point_along(*this, rangle, 1.0f); }
void vec2d::set_rangle_len() { point_along(*this, rangle, length()); }

void vec2d::set_v(const vec2d& v) {
    x = v.x;
    y = v.y;
    angle = v.angle;
    rangle = v.rangle;
}

void vec2d::set_xy(float new_x, float new_y) {
    x = new_x;
    y = new_y;
}

void vec2d::set(float f) {
    x = f;
    y = f;
    angle = 0;
    rangle = 0;
}

vec2d vec2d::addv(const vec2d& v) const { return Create(x + v.x, y + v.y); }
vec2d vec2d::add(float f) const { return Create(x + f, y + f); }
vec2d vec2d::subv(const vec2d& v) const { return Create(x - v.x, y - v.y); }
vec2d vec2d::sub(float f) const { return Create(x - f, y - f); }
vec2d vec2d::mul(float f) const { return Create(x * f, y * f); }
vec2d vec2d::mulv(const vec2d& v) const { return Create(x * v.x, y * v.y); }

}  // namespace nedor
