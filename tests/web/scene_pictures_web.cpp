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
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scene_frames.h"
#include "values/constants.h"
#include "webgl/webgl_presenter.h"

namespace {

std::vector<nedor::pictures::chosen_frame> frames;
nedor::webgl_presenter* screen = nullptr;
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

EMSCRIPTEN_KEEPALIVE unsigned char* pictures_draw(int i) {
    if (!valid(i)) return nullptr;
    pictures_finish(i);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, nedor::SCREEN_WIDTH, nedor::SCREEN_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels.data();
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
    static nedor::webgl_resources resources;
    if (!nedor::setup_webgl(resources, error)) {
        std::fprintf(stderr, "nedor_scene_pictures: %s\n", error.c_str());
        return 1;
    }
    glViewport(0, 0, nedor::SCREEN_WIDTH, nedor::SCREEN_HEIGHT);
    screen = new nedor::webgl_presenter(resources);
    return 0;
}
