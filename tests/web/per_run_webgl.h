// per_run_webgl: a frame's batches drawn with WebGL 2 one draw a run, the light's falloff
// a uniform set between runs that need another, each quad cut to its shape as the game's
// presenter cuts it (draw/light_shapes.h), for the test that holds the game's presenter
// (the falloff from each vertex, the runs of one programme, blending and texture in one
// draw) to it. It draws with the game's graphics set-up (its vertex
// and index buffers, the plain and text programmes) and a light programme of its own, the
// same arithmetic with the falloff a uniform. One of the two presenters is alive at a
// time: this one leaves the falloff's attribute array off while it lives, and each starts
// knowing nothing of the buffers' stores, so it makes them anew for its first frame.
#pragma once

#include <cstddef>
#include <string>

#include "draw/draw_batches.h"
#include "draw/light_shapes.h"
#include "draw/state_changes.h"
#include "webgl/webgl_presenter.h"

namespace nedor {

// The light programme with its falloff a uniform; false with a line on failure.
struct uniform_light {
    unsigned program = 0;
    int falloff_location = -1;
};
bool build_uniform_light(uniform_light& out, std::string& error);

class per_run_webgl {
public:
    per_run_webgl(const webgl_resources& resources, const uniform_light& light);
    ~per_run_webgl();
    per_run_webgl(const per_run_webgl&) = delete;
    per_run_webgl& operator=(const per_run_webgl&) = delete;

    void draw(const draw_batches& frame);

private:
    void apply(const batch_state& s);

    webgl_resources res_;
    uniform_light light_;
    state_tracker state_;
    shaped_frame shaped_;
    std::size_t index_bytes_ = 0;
    std::size_t vertex_bytes_ = 0;
};

}  // namespace nedor
