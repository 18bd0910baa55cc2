/*
 * Times five ways of handling the "fill" scene's frames in a window of the size given. One draws
 * small, scales by a framebuffer blit and flips. Two read the drawing back and let the X server
 * scale it through XRender, differing in when they wait for the server. The last two stop after
 * drawing or after the read back, to show what those steps cost alone. The ways take turns in each
 * pass, and every frame adds a total time and a time before presenting to the table printed at the
 * end.
 */
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/opengl/gl_presenter.h"
#include "desktop/opengl/gl_setup.h"
#include "desktop/opengl/scaled_drawing.h"
#include "draw/draw_batches.h"
#include "draw/recording_backend.h"
#include "scenes.h"

static double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Needs at least one sample, and sorts its own copy. The rank is rounded to the nearest: of 5
// samples, a share of 0.95 gives 0.95 * 4 + 0.5 = 4.3, so index 4, the largest.
static double at(std::vector<double> v, double share) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size() - 1) + 0.5))];
}

int main(int argc, char** argv) {
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const int every = argc > 3 ? std::atoi(argv[3]) : 1;
    const int dw = argc > 4 ? std::atoi(argv[4]) : 300, dh = dw * 4 / 3;
    glfwInit();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, "proto", nullptr, nullptr);
    glfwMakeContextCurrent(window);
    // Flips don't wait for the screen's refresh, which would otherwise hide the cost of the work.
    glfwSwapInterval(0);
    nedor::gl_resources resources;
    std::string error;
    nedor::setup_graphics(resources, error);
    std::vector<nedor::draw_batches> frames;
    nedor::batching_backend batcher;
    for (const nedor::scenes::scene& s : nedor::scenes::record_scenes())
        if (s.name == "fill")
            for (std::size_t f = 0; f < s.frames.size(); f += static_cast<std::size_t>(every)) {
                frames.emplace_back();
                batcher.begin_frame(frames.back());
                nedor::replay(s.frames[f], batcher);
            }
    Display* d = glfwGetX11Display();
    Window w = glfwGetX11Window(window);
    XWindowAttributes wa;
    XGetWindowAttributes(d, w, &wa);
    XRenderPictFormat* wf = XRenderFindVisualFormat(d, wa.visual);
    Picture wp = XRenderCreatePicture(d, w, wf, 0, nullptr);
    Pixmap pm = XCreatePixmap(d, w, dw, dh, 24);
    XRenderPictFormat* pf = XRenderFindStandardFormat(d, PictStandardRGB24);
    XRenderPictureAttributes pa{};
    // Bilinear samples past the pixmap's edge repeat the edge pixel; without this they would blend
    // with transparent black.
    pa.repeat = RepeatPad;
    Picture pp = XRenderCreatePicture(d, pm, pf, CPRepeat, &pa);
    XRenderSetPictureFilter(d, pp, "bilinear", nullptr, 0);
    XTransform t{};
    // XRender's transform leads from destination to source, so the factors are the inverse of the
    // enlargement: a 300 wide drawing in a 900 wide window gives 1/3.
    t.matrix[0][0] = XDoubleToFixed(double(dw) / width);
    t.matrix[1][1] = XDoubleToFixed(double(dh) / height);
    t.matrix[2][2] = XDoubleToFixed(1);
    XRenderSetPictureTransform(d, pp, &t);
    GC gc = XCreateGC(d, pm, 0, nullptr);
    std::vector<unsigned> gl(dw * dh), img(dw * dh);
    // The image borrows img's memory, so refilling img is enough to change what XPutImage sends.
    XImage* xi = XCreateImage(d, wa.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(img.data()), dw, dh, 32, 0);
    std::printf("window depth %d visual format %p\n", wa.depth, (void*)wf);

    nedor::gl_presenter screen(resources);
    nedor::scaled_drawing blit(nedor::scale_way::blit);
    GLuint fbo, rb;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, dw, dh);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // In the order of the way numbers tested in the loop below.
    const char* names[] = {"blit+swap", "x sync after", "x sync before", "draw only", "draw+read"};
    std::vector<double> ms[5], part[5];
    // Pass -1 is a warm-up whose times are not kept.
    for (int pass = -1; pass < 5; ++pass)
        for (int way = 0; way < 5; ++way) {
            for (const auto& frame : frames) {
                const double begin = now_ms();
                double mid = begin;
                if (way == 0) {
                    blit.begin({width, height}, {dw, dh});
                    screen.draw(frame);
                    blit.end();
                    mid = now_ms();
                    glfwSwapBuffers(window);
                } else {
                    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
                    glViewport(0, 0, dw, dh);
                    screen.draw(frame);
                    // Waits for the drawing to finish, since GL calls may return before their work
                    // is done.
                    if (way == 3) { glFinish(); glBindFramebuffer(GL_FRAMEBUFFER, 0); mid = now_ms(); goto done; }
                    glPixelStorei(GL_PACK_ALIGNMENT, 4);
                    glReadPixels(0, 0, dw, dh, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, gl.data());
                    glBindFramebuffer(GL_FRAMEBUFFER, 0);
                    mid = now_ms();
                    if (way == 4) goto done;
                    // Waits until the server has handled the previous frame's requests, so they
                    // can't pile up. The wait comes after mid, so it counts only in the total.
                    if (way == 2) XSync(d, False);
                    // GL's rows run from the bottom up and X's from the top down: at a height of
                    // 400, row 0 comes from row 399.
                    for (int y = 0; y < dh; ++y)
                        std::memcpy(&img[y * dw], &gl[(dh - 1 - y) * dw], dw * 4);
                    XPutImage(d, pm, gc, xi, 0, 0, 0, 0, dw, dh);
                    XRenderComposite(d, PictOpSrc, pp, None, wp, 0, 0, 0, 0, 0, 0, width, height);
                    // Way 1 also times the server's handling of this frame; way 2 only sends the
                    // requests, and its next frame waits for them.
                    if (way == 1) XSync(d, False); else XFlush(d);
                }
            done:
                if (pass >= 0) { ms[way].push_back(now_ms() - begin); part[way].push_back(mid - begin); }
            }
        }
    std::printf("%d x %d window, drawing %d x %d, %zu frames\n", width, height, dw, dh, frames.size());
    for (int i = 0; i < 5; ++i)
        std::printf("%-14s %8.2f %8.2f   before present %8.2f\n", names[i], at(ms[i], 0.5), at(ms[i], 0.95), at(part[i], 0.5));
    // XDestroyImage would free the pixels, but the vector owns them.
    xi->data = nullptr;
    XDestroyImage(xi);
    return 0;
}
