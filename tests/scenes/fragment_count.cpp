#include "fragment_count.h"

#include <algorithm>
#include <cmath>

#include "values/constants.h"

namespace nedor::fragments {

namespace {

struct point {
    double x, y;
};

// A triangle turned so that each edge function is positive inside it.
struct triangle {
    point p[3];
    double area2;  // twice its area
    bool turned;   // its second and third corners swapped
};

bool make_triangle(const batch_vertex& a, const batch_vertex& b, const batch_vertex& c, triangle& out) {
    out.p[0] = {a.x, a.y};
    out.p[1] = {b.x, b.y};
    out.p[2] = {c.x, c.y};
    out.area2 =
        (out.p[1].x - out.p[0].x) * (out.p[2].y - out.p[0].y) - (out.p[1].y - out.p[0].y) * (out.p[2].x - out.p[0].x);
    out.turned = out.area2 < 0;
    if (out.area2 == 0) return false;
    if (out.turned) {
        std::swap(out.p[1], out.p[2]);
        out.area2 = -out.area2;
    }
    return true;
}

// Edge i runs from corner i to the next; its function at (x, y).
double edge(const triangle& t, int i, double x, double y) {
    const point& p = t.p[i];
    const point& q = t.p[(i + 1) % 3];
    return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
}

// A centre on an edge belongs to one of the two triangles that share it: the one for which
// the edge runs down the screen, or left along a row.
bool owns(const triangle& t, int i) {
    const point& p = t.p[i];
    const point& q = t.p[(i + 1) % 3];
    return q.y - p.y > 0 || (q.y == p.y && q.x - p.x < 0);
}

bool inside(const triangle& t, int px, int py) {
    const double x = px + 0.5, y = py + 0.5;
    for (int i = 0; i < 3; ++i) {
        const double e = edge(t, i, x, y);
        if (e < 0 || (e == 0 && !owns(t, i))) return false;
    }
    return true;
}

// Calls span(py, first, last) for each row of covered pixels, first to last included.
template <class Span> void each_span(const triangle& t, Span span) {
    double top = t.p[0].y, bottom = t.p[0].y;
    for (const point& p : t.p) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
    const int y1 = std::min(SCREEN_HEIGHT - 1, static_cast<int>(std::floor(bottom - 0.5)));
    for (int py = y0; py <= y1; ++py) {
        const double yc = py + 0.5;
        double lo = -1e30, hi = 1e30;
        for (int i = 0; i < 3; ++i) {
            const point& p = t.p[i];
            const point& q = t.p[(i + 1) % 3];
            const double dy = q.y - p.y, k = (q.x - p.x) * (yc - p.y);
            if (dy > 0)
                hi = std::min(hi, p.x + k / dy);
            else if (dy < 0)
                lo = std::max(lo, p.x + k / dy);
            else if (k < 0)
                lo = 1e30;
        }
        if (lo > hi + 1) continue;
        int first = std::max(0, static_cast<int>(std::ceil(std::max(lo, -1.0) - 0.5)));
        int last = std::min(SCREEN_WIDTH - 1, static_cast<int>(std::floor(std::min(hi, 1e6) - 0.5)));
        // The ends exactly, ties included.
        while (first <= last && !inside(t, first, py)) ++first;
        while (last >= first && !inside(t, last, py)) --last;
        while (first > 0 && inside(t, first - 1, py)) --first;
        while (last < SCREEN_WIDTH - 1 && last >= first && inside(t, last + 1, py)) ++last;
        if (first <= last) span(py, first, last);
    }
}

// The attributes at (x, y) of the triangle whose corners, as turned, are v[0], v[1], v[2].
batch_vertex interpolate(const triangle& t, const batch_vertex* const (&v)[3], double x, double y) {
    // The weight of each corner is the edge function of the edge facing it.
    const double w0 = edge(t, 1, x, y) / t.area2, w1 = edge(t, 2, x, y) / t.area2;
    const double w2 = 1 - w0 - w1;
    auto lerp = [&](float batch_vertex::*f) {
        return static_cast<float>(w0 * (v[0]->*f) + w1 * (v[1]->*f) + w2 * (v[2]->*f));
    };
    return {lerp(&batch_vertex::x), lerp(&batch_vertex::y), lerp(&batch_vertex::s), lerp(&batch_vertex::t),
            lerp(&batch_vertex::r), lerp(&batch_vertex::g), lerp(&batch_vertex::b), lerp(&batch_vertex::a)};
}

// A triangle with its corners' attributes in the order it is turned to.
struct shaded_triangle {
    triangle t;
    const batch_vertex* v[3];
    bool make(const batch_vertex& a, const batch_vertex& b, const batch_vertex& c) {
        if (!make_triangle(a, b, c, t)) return false;
        v[0] = &a;
        v[1] = t.turned ? &c : &b;
        v[2] = t.turned ? &b : &c;
        return true;
    }
};

// Whether a fragment with these attributes, drawn in `state`, can change its pixel.
bool shows(const batch_vertex& f, const batch_state& state) {
    const double alpha = std::clamp(static_cast<double>(f.a), 0.0, 1.0);
    if (state.light_program) {
        const double dir = std::hypot(2.0 * f.s - 1, 2.0 * f.t - 1);
        const double shown = alpha * light_strength(static_cast<float>(dir), state.falloff);
        return state.blend == blend_mode::off ? shown > 0 : shown >= kShowingAlpha;
    }
    if (state.glyph_texture) return true;
    return state.blend == blend_mode::off ? alpha > 0 : alpha >= kShowingAlpha;
}

// The quad's alpha interpolates over its corners clamped to [0, 1], as colours do.
void clamp_alpha(const batch_vertex (&q)[4], batch_vertex (&out)[4]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = q[i];
        out[i].a = std::clamp(q[i].a, 0.0f, 1.0f);
    }
}

constexpr int kSplit[2][3] = {{0, 1, 3}, {1, 2, 3}};

template <class Pixel> void each_changing(const batch_vertex (&quad)[4], const batch_state& state, Pixel pixel) {
    batch_vertex q[4];
    clamp_alpha(quad, q);
    for (const auto& corners : kSplit) {
        shaded_triangle st;
        if (!st.make(q[corners[0]], q[corners[1]], q[corners[2]])) continue;
        each_span(st.t, [&](int py, int first, int last) {
            for (int px = first; px <= last; ++px)
                if (shows(interpolate(st.t, st.v, px + 0.5, py + 0.5), state)) pixel(px, py);
        });
    }
}

std::int64_t covered_by(const triangle& t) {
    std::int64_t n = 0;
    each_span(t, [&](int, int first, int last) { n += last - first + 1; });
    return n;
}

}  // namespace

void each_covered_pixel(const batch_vertex& a, const batch_vertex& b, const batch_vertex& c,
                        const std::function<void(int, int)>& pixel) {
    triangle t;
    if (!make_triangle(a, b, c, t)) return;
    each_span(t, [&](int py, int first, int last) {
        for (int px = first; px <= last; ++px) pixel(px, py);
    });
}

std::int64_t covered(const batch_vertex& a, const batch_vertex& b, const batch_vertex& c) {
    triangle t;
    return make_triangle(a, b, c, t) ? covered_by(t) : 0;
}

bool covers(const batch_vertex& a, const batch_vertex& b, const batch_vertex& c, int x, int y) {
    triangle t;
    return make_triangle(a, b, c, t) && inside(t, x, y);
}

batch_vertex interpolated(const batch_vertex& a, const batch_vertex& b, const batch_vertex& c, int x, int y) {
    shaded_triangle st;
    if (!st.make(a, b, c)) return a;
    return interpolate(st.t, st.v, x + 0.5, y + 0.5);
}

bool can_change(const batch_vertex (&quad)[4], const batch_state& state, int x, int y) {
    batch_vertex q[4];
    clamp_alpha(quad, q);
    for (const auto& corners : kSplit) {
        shaded_triangle st;
        if (st.make(q[corners[0]], q[corners[1]], q[corners[2]]) && inside(st.t, x, y))
            return shows(interpolate(st.t, st.v, x + 0.5, y + 0.5), state);
    }
    return false;
}

void each_changing_pixel(const batch_vertex (&q)[4], const batch_state& state,
                         const std::function<void(int, int)>& pixel) {
    each_changing(q, state, pixel);
}

counts of_quads(const draw_batches& frame) {
    counts c;
    batch_vertex q[4];
    for (const batch_run& run : frame.runs)
        for (std::uint32_t v = run.first; v < run.first + run.count; v += 4) {
            std::copy(frame.vertices.begin() + v, frame.vertices.begin() + v + 4, q);
            c.drawn += covered(q[0], q[1], q[3]) + covered(q[1], q[2], q[3]);
            each_changing(q, run.state, [&](int, int) { ++c.floor; });
        }
    return c;
}

std::int64_t of_shapes(const shaped_frame& frame) {
    std::int64_t n = 0;
    for (const batch_run& run : frame.runs)
        for (std::uint32_t i = run.first; i < run.first + run.count; i += 3)
            n += covered(frame.vertices[frame.indices[i]], frame.vertices[frame.indices[i + 1]],
                         frame.vertices[frame.indices[i + 2]]);
    return n;
}

}  // namespace nedor::fragments
