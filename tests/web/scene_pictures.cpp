// nedor_scene_pictures FOLDER [--step K]: the desktop's pictures of the scenes, for the web
// build's picture comparison. Draws every K-th frame (default 3) of every scene with the
// game's OpenGL presenter in a hidden 600 x 800 window on $DISPLAY (Mesa's llvmpipe under
// Xvfb) and writes, into FOLDER, each frame's pixels as read back (RGBA, bottom row first,
// gzip-compressed) as NNNN.rgba.gz and a line about each in index.txt.
// nedor_scene_pictures --time PASSES: draws every frame of every scene PASSES times both
// ways, with every quad whole and with the lights cut to their shapes (each frame both
// ways in turn, each ended with glFinish), and prints one line a frame
// drawn: its scene, the way (quads or shapes) and milliseconds (for bench/web_bench.py,
// which draws the same frames in the browser).
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hidden_gl.h"
#include "desktop/opengl/gl_presenter.h"
#include "desktop/opengl/gl_setup.h"
#include "scene_frames.h"

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "nedor_scene_pictures: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace nedor;
    int step = 3;
    if (argc == 4 && std::strcmp(argv[2], "--step") == 0) step = std::atoi(argv[3]);
    const bool timing = argc == 3 && std::strcmp(argv[1], "--time") == 0;
    const int passes = timing ? std::atoi(argv[2]) : 0;
    if (timing ? passes < 1 : (!(argc == 2 || argc == 4) || step < 1)) {
        std::fprintf(stderr, "usage: nedor_scene_pictures FOLDER [--step K] | --time PASSES\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!glfwInit())
        return fail("no X display to draw on (DISPLAY is " +
                    std::string(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset") + ")");
    GLFWwindow* window = open_hidden_gl_window("nedor pictures");
    if (window == nullptr) return fail("cannot open an OpenGL 2.0 window");
    gl_resources resources;
    std::string error;
    if (!setup_graphics(resources, error)) return fail(error);
    gl_presenter screen(resources);

    if (timing) {
        gl_presenter quads(resources, 0);
        gl_presenter shapes(resources, kLightSides);
        const std::vector<pictures::chosen_frame> all = pictures::choose_frames(1);
        for (const pictures::chosen_frame& f : all) {  // the driver compiles its states once
            quads.draw(f.batches);
            shapes.draw(f.batches);
        }
        glFinish();
        for (int pass = 0; pass < passes; ++pass)
            for (std::size_t i = 0; i < all.size(); ++i)
                for (int k = 0; k < 2; ++k) {
                    const bool whole = (k + i + static_cast<std::size_t>(pass)) % 2 == 0;  // each first in turn
                    const double start = glfwGetTime();
                    (whole ? quads : shapes).draw(all[i].batches);
                    glFinish();
                    std::printf("%s %s %.3f\n", all[i].scene.c_str(), whole ? "quads" : "shapes",
                                (glfwGetTime() - start) * 1e3);
                }
        return 0;
    }

    std::FILE* index = std::fopen((folder + "/index.txt").c_str(), "w");
    if (index == nullptr) return fail("cannot write " + folder + "/index.txt: " + std::strerror(errno));
    const std::vector<pictures::chosen_frame> frames = pictures::choose_frames(step);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        screen.draw(frames[i].batches);
        const std::vector<unsigned char> pixels = read_back_pixels();
        char name[32];
        std::snprintf(name, sizeof name, "%04zu.rgba.gz", i);
        gzFile out = gzopen((folder + "/" + name).c_str(), "wb6");
        if (out == nullptr ||
            gzwrite(out, pixels.data(), static_cast<unsigned>(pixels.size())) != static_cast<int>(pixels.size()) ||
            gzclose(out) != Z_OK)
            return fail("cannot write " + folder + "/" + name);
        std::fprintf(index, "%s\n", pictures::describe(frames[i]).c_str());
    }
    if (std::fclose(index) != 0) return fail("cannot write " + folder + "/index.txt");
    glfwDestroyWindow(window);
    glfwTerminate();
    std::printf("%zu pictures in %s\n", frames.size(), folder.c_str());
    return 0;
}
