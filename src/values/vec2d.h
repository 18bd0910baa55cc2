// vec2d: the game's two-component vector (sizes, positions, speeds, pop-up places).
// A plain value type: the arithmetic forms return new vectors and never touch their
// operands; the in-place forms change only the receiver. Besides x and y it keeps a
// cached heading: `angle` (0 to below 360 degrees, 0 pointing down the screen, 90 to the
// right), an unwrapped `rangle` that runs on past 360, and `angle_cnt`, the whole turns
// between the two. Angles are in degrees everywhere.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

namespace nedor {

struct vec2d {
    float x = 0;
    float y = 0;
    float angle = 0;
    float rangle = 0;
    float angle_cnt = 0;

    static vec2d Create(float x, float y);

    void normalize();
    void scale(float f);
    float dot(const vec2d& v) const;
    float length() const;
    void get_angle();
    void get_rangle();
    void set_angle();
    void set_angle_len();
    void set_rangle();
    void set_rangle_len();
    void set_v(const vec2d& v);
    void set_xy(float new_x, float new_y);
    void set(float f);

    vec2d addv(const vec2d& v) const;
    vec2d add(float f) const;
    vec2d subv(const vec2d& v) const;
    vec2d sub(float f) const;
    vec2d mul(float f) const;
    vec2d mulv(const vec2d& v) const;
};

}  // namespace nedor
