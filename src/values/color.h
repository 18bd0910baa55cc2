// color: an RGB colour of three floats without alpha (alpha always travels separately).
// A plain value type; mul and mulc return new colours and change nothing, and nothing
// clamps: OpenGL clamps when a colour is drawn.
// The game's own names used here (kept from its design): docs/glossary.md.
#pragma once

namespace nedor {

struct color {
    float r = 0;
    float g = 0;
    float b = 0;

    static constexpr color Create(float r, float g, float b) { return color{r, g, b}; }
    constexpr color mul(float f) const { return color{r * f, g * f, b * f}; }
    constexpr color mulc(const color& o) const { return color{r * o.r, g * o.g, b * o.b}; }
};

}  // namespace nedor
