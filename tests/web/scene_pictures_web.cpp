// The browser's side of the picture comparison: the same frames as nedor_scene_pictures
// (scene_frames.h) drawn with the WebGL 2 presenter into the page's 600 x 800 canvas.
// The page (pictures.html) calls, in turn:
//   pictures_prepare(k)  plays the scripted game and keeps every k-th frame of each scene;
//                        returns how many;
//   pictures_line(i)     frame i's scene, place and draw-list hash, as the native index has it;
//   pictures_draw(i)     draws frame i, waits for it and returns its pixels as read back
//                        (RGBA, bottom row first), 600 x 800 x 4 bytes;
//   pictures_finish(i)   draws frame i and waits for it (reads a pixel back), for timing;
//   pictures_backing(w, h) gives the canvas a backing store of w x h pixels (the scene
//                        drawn over all of it), for timing the cost of pixels; the
//                        comparison's pictures need the 600 x 800 it starts with.
//   pictures_way(w)      draws from then on with the game's presenter (0, the way it
//                        starts), with every run a draw of its own (1), or with every
//                        quad whole (2), for comparing and timing them side by side;
//   pictures_draws(i)    the draws the game's presenter makes of frame i (a draw a run
//                        makes one a run: pictures_runs(i));
//   pictures_digest(i)   draws frame i, reads it back and returns a 64-bit hash of its
//                        pixels (FNV-1a over their 64-bit words) as 16 hex digits: two
//                        pictures of one frame compared to the bit without handing the
//                        page either.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "draw/frame_draws.h"
#include "draw/light_shapes.h"
#include "scene_frames.h"
#include "values/constants.h"
#include "web/webgl/webgl_presenter.h"

namespace {

std::vector<nedor::pictures::chosen_frame> frames;
nedor::webgl_resources resources;
std::unique_ptr<nedor::webgl_presenter> screen;
nedor::frame_draws planned;
std::vector<unsigned char> pixels(static_cast<std::size_t>(nedor::SCREEN_WIDTH) * nedor::SCREEN_HEIGHT * 4);

bool valid(int i) { return screen != nullptr && i >= 0 && static_cast<std::size_t>(i) < frames.size(); }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int pictures_prepare(int step) {
    frames = nedor::pictures::choose_frames(step);
    return static_cast<int>(frames.size());
}

EMSCRIPTEN_KEEPALIVE const char* pictures_line(int i) {
    static std::string line;
    line = valid(i) ? nedor::pictures::describe(frames[i]) : "";
    return line.c_str();
}

EMSCRIPTEN_KEEPALIVE void pictures_finish(int i) {
    if (!valid(i)) return;
    screen->draw(frames[i].batches);
    // WebGL's glFinish returns at once; reading a pixel back waits for the drawing.
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

EMSCRIPTEN_KEEPALIVE void pictures_backing(int width, int height) {
    emscripten_set_canvas_element_size("#canvas", width, height);
    glViewport(0, 0, width, height);
}

EMSCRIPTEN_KEEPALIVE void pictures_way(int way) {
    screen = std::make_unique<nedor::webgl_presenter>(resources, way == 2 ? 0 : nedor::kLightSides, way != 1);
}

EMSCRIPTEN_KEEPALIVE int pictures_draws(int i) {
    if (!valid(i)) return -1;
    nedor::plan_frame(frames[i].batches, nedor::kLightSides, nedor::falloff_from::vertices, planned);
    return static_cast<int>(planned.draws.size());
}

EMSCRIPTEN_KEEPALIVE int pictures_runs(int i) {
    return valid(i) ? static_cast<int>(frames[i].batches.runs.size()) : -1;
}

EMSCRIPTEN_KEEPALIVE unsigned char* pictures_draw(int i) {
    if (!valid(i)) return nullptr;
    pictures_finish(i);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, nedor::SCREEN_WIDTH, nedor::SCREEN_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels.data();
}

EMSCRIPTEN_KEEPALIVE const char* pictures_digest(int i) {
    static char text[24];
    const unsigned char* picture = pictures_draw(i);
    if (picture == nullptr) return "";
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t at = 0; at + 8 <= pixels.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, picture + at, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}
}

int main() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.antialias = EM_FALSE;
    emscripten_set_canvas_element_size("#canvas", nedor::SCREEN_WIDTH, nedor::SCREEN_HEIGHT);
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        std::fprintf(stderr, "nedor_scene_pictures: no WebGL 2 context\n");
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    std::string error;
    if (!nedor::setup_webgl(resources, error)) {
        std::fprintf(stderr, "nedor_scene_pictures: %s\n", error.c_str());
        return 1;
    }
    glViewport(0, 0, nedor::SCREEN_WIDTH, nedor::SCREEN_HEIGHT);
    screen = std::make_unique<nedor::webgl_presenter>(resources);
    return 0;
}
