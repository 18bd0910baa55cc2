#include "draw/light_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace nedor {

namespace {

// Added to a light's reach: the polygon passes the circle by a ten-thousandth of the
// light's radius where it touches it, so no rounding can put a lit pixel outside.
constexpr double kReachMargin = 1e-4;

// A corner of the cut shape in the quad's own coordinates: u along its first side (corner
// 0 to 1), v along its last (corner 0 to 3); `corner` the quad's corner it is, or -1.
struct uv_point {
    double u, v;
    int corner;
};

// a * u + b * v <= c is kept.
struct half_plane {
    double a, b, c;
};

// The part of convex polygon `p` (n corners) that `h` keeps, into `out`; returns its
// corners. `cut` is set when a corner is lost.
int clip(const uv_point* p, int n, const half_plane& h, uv_point* out, bool& cut) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const uv_point& a = p[i];
        const uv_point& b = p[(i + 1) % n];
        const double fa = h.c - (h.a * a.u + h.b * a.v);
        const double fb = h.c - (h.a * b.u + h.b * b.v);
        if (fa >= 0)
            out[m++] = a;
        else
            cut = true;
        if ((fa > 0 && fb < 0) || (fa < 0 && fb > 0)) {
            const double t = fa / (fa - fb);
            out[m++] = {a.u + t * (b.u - a.u), a.v + t * (b.v - a.v), -1};
        }
    }
    return m;
}

// Whether the quad's fourth corner is where the first three put it, in its position and
// in every attribute: only then is one affine map the whole quad's.
bool parallelogram(const batch_vertex (&q)[4]) {
    auto same = [](float a, float b, float c, float d) {
        const double off = std::fabs(static_cast<double>(a) + c - b - d);
        const double scale = std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d);
        return off <= 1e-5 * scale + 1e-6;
    };
    for (float batch_vertex::*f : {&batch_vertex::x, &batch_vertex::y, &batch_vertex::s, &batch_vertex::t,
                                   &batch_vertex::r, &batch_vertex::g, &batch_vertex::b, &batch_vertex::a})
        if (!same(q[0].*f, q[1].*f, q[2].*f, q[3].*f)) return false;
    return true;
}

// The quad's affine map at (u, v): the position, rounded to floats, and the attributes
// at the rounded position.
batch_vertex at(const batch_vertex (&q)[4], double u, double v) {
    auto lerp = [&](float batch_vertex::*f, double uu, double vv) {
        const double o = q[0].*f;
        return o + uu * (q[1].*f - o) + vv * (q[3].*f - o);
    };
    const float x = static_cast<float>(lerp(&batch_vertex::x, u, v));
    const float y = static_cast<float>(lerp(&batch_vertex::y, u, v));
    // (u, v) again from the position as drawn: x - x0 = u e1x + v e3x, y - y0 = u e1y + v e3y.
    const double e1x = static_cast<double>(q[1].x) - q[0].x, e1y = static_cast<double>(q[1].y) - q[0].y;
    const double e3x = static_cast<double>(q[3].x) - q[0].x, e3y = static_cast<double>(q[3].y) - q[0].y;
    const double det = e1x * e3y - e3x * e1y;
    if (det != 0) {
        const double px = static_cast<double>(x) - q[0].x, py = static_cast<double>(y) - q[0].y;
        u = (px * e3y - e3x * py) / det;
        v = (e1x * py - px * e1y) / det;
    }
    auto attr = [&](float batch_vertex::*f) { return static_cast<float>(lerp(f, u, v)); };
    return {x,
            y,
            attr(&batch_vertex::s),
            attr(&batch_vertex::t),
            attr(&batch_vertex::r),
            attr(&batch_vertex::g),
            attr(&batch_vertex::b),
            attr(&batch_vertex::a)};
}

// The shader's smooth step, 6g^5 - 15g^4 + 10g^3, as its sources write it.
template <class T> T smooth_edge(T g) { return g * g * g * (g * (g * 6 - 15) + 10); }

// The outward directions of the light polygon's sides, for each count of sides.
struct side_directions {
    double cos[kMostLightSides / 4][kMostLightSides], sin[kMostLightSides / 4][kMostLightSides];
    side_directions() {
        const double pi = std::acos(-1.0);
        for (int n = 4; n <= kMostLightSides; n += 4)
            for (int k = 0; k < n; ++k) {
                cos[n / 4 - 1][k] = std::cos(2 * pi * k / n);
                sin[n / 4 - 1][k] = std::sin(2 * pi * k / n);
            }
    }
};
const side_directions kDirections;

}  // namespace

float light_strength(float distance, float falloff) {
    float g = 1 - distance;
    if (g <= 0) return 0;
    if (falloff > 0) g = std::min(falloff, g) / falloff;
    return smooth_edge(g);
}

double light_reach(float falloff, float peak, float faintest) {
    if (!(peak > 0)) return 0;
    if (!(faintest > 0)) return 1;
    const double need = static_cast<double>(faintest) / std::min(peak, 1.0f);
    if (need > 1) return 0;
    // The smooth edge rises from 0 to 1 over [0, 1]: the least input that reaches `need`.
    double lo = 0, hi = 1;
    for (int i = 0; i < 32; ++i) {  // to a few billionths, far inside the reach's margin
        const double mid = 0.5 * (lo + hi);
        (smooth_edge(mid) >= need ? hi : lo) = mid;
    }
    // The shader's input is min(falloff, g) / falloff (g itself without a falloff), and
    // g = 1 - distance.
    const double g = (falloff > 0 ? falloff : 1.0) * hi;
    return std::max(0.0, 1.0 - g);
}

namespace {

// What the cut of a quad depends on: the count of sides, the state, the corners' texture
// coordinates and alphas (the cut is made in the quad's own coordinates).
struct shape_key {
    int sides = 0;
    batch_state state;
    float st[6] = {};  // corners 0, 1 and 3
    float alpha[4] = {};
    bool operator==(const shape_key& o) const {
        return sides == o.sides && state == o.state && state.blend == o.state.blend &&
               std::equal(std::begin(st), std::end(st), std::begin(o.st)) &&
               std::equal(std::begin(alpha), std::end(alpha), std::begin(o.alpha));
    }
};

// A cut in the quad's own coordinates: its corners, and whether anything was lost.
struct uv_shape {
    int n = 0;
    bool cut = false;
    double area = 0;  // of the quad's, which is 1
    uv_point p[kMostShapeCorners];
};

uv_shape cut_quad(const batch_vertex (&q)[4], const batch_state& state, int sides) {
    uv_shape out;
    float peak = 0;
    bool alpha_in_range = true;  // colours are clamped to [0, 1] before they interpolate
    for (const batch_vertex& c : q) {
        peak = std::max(peak, std::min(c.a, 1.0f));
        alpha_in_range = alpha_in_range && c.a >= 0 && c.a <= 1;
    }
    // Without blending any alpha but 0 writes the colour: the whole circle counts.
    const float faintest = state.blend == blend_mode::off ? 0.0f : kFaintestAlpha;
    const double reach = light_reach(state.falloff, peak, faintest);
    if (!(reach > 0)) return out;

    // The shader's direction, 2 * (texture coordinate - 0.5), is d0 + u * d1 + v * d3.
    const double d0s = 2.0 * q[0].s - 1, d0t = 2.0 * q[0].t - 1;
    const double d1s = 2.0 * (q[1].s - q[0].s), d1t = 2.0 * (q[1].t - q[0].t);
    const double d3s = 2.0 * (q[3].s - q[0].s), d3t = 2.0 * (q[3].t - q[0].t);

    uv_point* a = out.p;
    uv_point b[kMostShapeCorners];
    a[0] = {0, 0, 0};
    a[1] = {1, 0, 1};
    a[2] = {1, 1, 2};
    a[3] = {0, 1, 3};
    int n = 4;
    // The polygon around the circle of the reach: one side at each of `sides` directions,
    // at the reach from the centre. A direction whose side the map flattens (a bar, whose
    // texture coordinate is held on one axis) keeps all or nothing.
    const double radius = reach + kReachMargin;
    const double* cos = kDirections.cos[sides / 4 - 1];
    const double* sin = kDirections.sin[sides / 4 - 1];
    for (int k = 0; k < sides && n > 0; ++k) {
        const double ns = cos[k], nt = sin[k];
        const half_plane h{ns * d1s + nt * d1t, ns * d3s + nt * d3t, radius - (ns * d0s + nt * d0t)};
        n = clip(a, n, h, b, out.cut);
        std::copy(b, b + n, a);
    }
    // Where the colour's alpha is below the faintest that shows, the light is too.
    if (n > 0 && faintest > 0 && alpha_in_range) {
        const double a0 = q[0].a;
        const half_plane h{-(q[1].a - a0), -(q[3].a - a0), a0 - faintest};
        n = clip(a, n, h, b, out.cut);
        std::copy(b, b + n, a);
    }
    out.n = n < 3 ? 0 : n;
    for (int i = 0; i < out.n; ++i) {
        const uv_point& p = a[i];
        const uv_point& r = a[(i + 1) % out.n];
        out.area += 0.5 * (p.u * r.v - r.u * p.v);
    }
    return out;
}

// The last few cuts made: a frame's lights come in a few kinds (a tile's halo, its body,
// its shadow), each cut the same way in its own coordinates.
class shape_memo {
public:
    const uv_shape& cut(const batch_vertex (&q)[4], const batch_state& state, int sides) {
        shape_key key;
        key.sides = sides;
        key.state = state;
        const std::size_t corners[3] = {0, 1, 3};
        for (std::size_t i = 0; i < 3; ++i) {
            key.st[2 * i] = q[corners[i]].s;
            key.st[2 * i + 1] = q[corners[i]].t;
        }
        for (int i = 0; i < 4; ++i) key.alpha[i] = q[i].a;
        for (int i = 0; i < used_; ++i)
            if (keys_[i] == key) return shapes_[i];
        const int i = next_;
        next_ = (next_ + 1) % kEntries;
        used_ = std::max(used_, i + 1);
        keys_[i] = key;
        shapes_[i] = cut_quad(q, state, sides);
        return shapes_[i];
    }

private:
    static constexpr int kEntries = 8;
    shape_key keys_[kEntries];
    uv_shape shapes_[kEntries];
    int used_ = 0, next_ = 0;
};

int shape(const batch_vertex (&q)[4], const batch_state& state, int sides, float fragments_a_triangle,
          batch_vertex* out, shape_memo* memo) {
    auto as_it_is = [&] {
        std::copy(std::begin(q), std::end(q), out);
        return 4;
    };
    if (!state.light_program || sides < 4 || !parallelogram(q)) return as_it_is();
    sides = std::min(sides - sides % 4, kMostLightSides);
    const uv_shape fresh = memo == nullptr ? cut_quad(q, state, sides) : uv_shape{};
    const uv_shape& cut = memo == nullptr ? fresh : memo->cut(q, state, sides);
    if (cut.n == 0) return 0;
    if (!cut.cut) return as_it_is();
    // The fragments the cut saves against the triangles it adds.
    const double e1x = static_cast<double>(q[1].x) - q[0].x, e1y = static_cast<double>(q[1].y) - q[0].y;
    const double e3x = static_cast<double>(q[3].x) - q[0].x, e3y = static_cast<double>(q[3].y) - q[0].y;
    const double pixels = std::fabs(e1x * e3y - e3x * e1y);
    if (pixels * (1 - cut.area) < static_cast<double>(fragments_a_triangle) * (cut.n - 4)) return as_it_is();
    for (int i = 0; i < cut.n; ++i) out[i] = cut.p[i].corner >= 0 ? q[cut.p[i].corner] : at(q, cut.p[i].u, cut.p[i].v);
    return cut.n;
}

}  // namespace

int shape_quad(const batch_vertex (&q)[4], const batch_state& state, int sides, float fragments_a_triangle,
               batch_vertex* out) {
    return shape(q, state, sides, fragments_a_triangle, out, nullptr);
}

void shaped_frame::clear() {
    vertices.clear();
    indices.clear();
    runs.clear();
    quads_cut = 0;
}

void shape_frame(const draw_batches& in, shaped_frame& out, int sides, float fragments_a_triangle) {
    out.clear();
    batch_vertex quad[4];
    batch_vertex corners[kMostShapeCorners];
    shape_memo memo;
    for (const batch_run& run : in.runs) {
        batch_run shaped;
        shaped.state = run.state;
        shaped.first = static_cast<std::uint32_t>(out.indices.size());
        for (std::uint32_t v = run.first; v < run.first + run.count; v += 4) {
            std::copy(in.vertices.begin() + v, in.vertices.begin() + v + 4, quad);
            const int n = shape(quad, run.state, sides, fragments_a_triangle, corners, &memo);
            if (n != 4 || !std::equal(corners, corners + 4, quad)) ++out.quads_cut;
            const auto base = static_cast<std::uint32_t>(out.vertices.size());
            out.vertices.insert(out.vertices.end(), corners, corners + n);
            if (n == 4) {
                for (const std::uint32_t c : {0u, 1u, 3u, 1u, 2u, 3u}) out.indices.push_back(base + c);
            } else {
                for (int k = 1; k + 1 < n; ++k)
                    for (const int c : {0, k, k + 1}) out.indices.push_back(base + static_cast<std::uint32_t>(c));
            }
        }
        shaped.count = static_cast<std::uint32_t>(out.indices.size()) - shaped.first;
        if (shaped.count > 0) out.runs.push_back(shaped);
    }
}

}  // namespace nedor
