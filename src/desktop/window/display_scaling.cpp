#include "desktop/window/display_scaling.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <cmath>

#include "desktop/helpers/frame_pacer.h"
#include "desktop/helpers/window_fit.h"
#include "values/constants.h"

namespace nedor {

namespace {

// Errors while the display is asked what it can do are its answer, not the game's end.
bool g_refused = false;
int note_refusal(Display*, XErrorEvent*) {
    g_refused = true;
    return 0;
}

// The background's colour as the renderer clears the bars to it: each channel rounded to
// 8 bits, then widened to RENDER's 16 so that the server's 8 bits are those.
XRenderColor background_colour() {
    const auto channel = [](float c) { return static_cast<unsigned short>(std::lround(c * 255) * 257); };
    return {channel(SKY_TOP.r), channel(SKY_TOP.g), channel(SKY_TOP.b), 0xffff};
}

bool has_24_bit_pixmaps_of_32_bits(Display* display) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || (formats[i].depth == 24 && formats[i].bits_per_pixel == 32);
    if (formats != nullptr) XFree(formats);
    return found;
}

}  // namespace

struct display_scaling::x_parts {
    bool asked = false, ready = false;
    Display* display = nullptr;
    Window window = None;
    Picture window_picture = None;
    int missing_picture_error = -1;
    XRenderPictFormat* image_format = nullptr;  // 24 bits, 0x00RRGGBB
    // The pixmap the drawing is put into, and what goes with it, for the drawing's size.
    window_size drawing{0, 0};
    Pixmap pixmap = None;
    Picture picture = None;
    GC gc = nullptr;
    XImage* image = nullptr;  // the drawing's pixels as X takes them, the data the read-back's
    window_size scene{0, 0};  // the size the picture's transform scales to

    bool start(GLFWwindow* glfw_window);
    void size_pixmap(window_size size);
    void free_pixmap();
    void scale_to(window_size size);
};

bool display_scaling::x_parts::start(GLFWwindow* glfw_window) {
    display = glfwGetX11Display();
    window = glfwGetX11Window(glfw_window);
    int event_base = 0, error_base = 0;
    if (display == nullptr || window == None || XRenderQueryExtension(display, &event_base, &error_base) == False)
        return false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    XRenderPictFormat* window_format = XRenderFindVisualFormat(display, attributes.visual);
    image_format = XRenderFindStandardFormat(display, PictStandardRGB24);
    if (window_format == nullptr || window_format->type != PictTypeDirect || image_format == nullptr ||
        !has_24_bit_pixmaps_of_32_bits(display))
        return false;
    // The window's picture, and a pixmap of 24 bits with its picture and the GC that puts
    // images into such pixmaps, as a trial: the display may refuse any of them.
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(note_refusal);
    g_refused = false;
    window_picture = XRenderCreatePicture(display, window, window_format, 0, nullptr);
    const Pixmap trial = XCreatePixmap(display, window, 1, 1, 24);
    gc = XCreateGC(display, trial, 0, nullptr);
    const Picture trial_picture = XRenderCreatePicture(display, trial, image_format, 0, nullptr);
    XSync(display, False);
    const bool refused = g_refused;
    XRenderFreePicture(display, trial_picture);
    XFreePixmap(display, trial);
    if (refused) {
        XRenderFreePicture(display, window_picture);
        XFreeGC(display, gc);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    if (refused) return false;
    missing_picture_error = error_base + 1;  // RENDER's BadPicture
    return true;
}

void display_scaling::x_parts::free_pixmap() {
    if (image != nullptr) {
        image->data = nullptr;  // the pixels are the caller's
        XDestroyImage(image);
        image = nullptr;
    }
    if (picture != None) XRenderFreePicture(display, picture);
    if (pixmap != None) XFreePixmap(display, pixmap);
    picture = None;
    pixmap = None;
    drawing = {0, 0};
    scene = {0, 0};
}

// The pixmap, its picture and the image the pixels are put from, for drawings of `size`.
void display_scaling::x_parts::size_pixmap(window_size size) {
    if (size.width == drawing.width && size.height == drawing.height) return;
    free_pixmap();
    const auto width = static_cast<unsigned>(size.width), height = static_cast<unsigned>(size.height);
    pixmap = XCreatePixmap(display, window, width, height, 24);
    XRenderPictureAttributes attributes{};
    attributes.repeat = RepeatPad;  // the edges clamped, as the renderer's filter clamps them
    picture = XRenderCreatePicture(display, pixmap, image_format, CPRepeat, &attributes);
    XRenderSetPictureFilter(display, picture, FilterBilinear, nullptr, 0);
    image = XCreateImage(display, nullptr, 24, ZPixmap, 0, nullptr, width, height, 32, 0);
    // The pixels are words in this machine's order; Xlib turns them round for a server of
    // the other.
    image->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
    drawing = size;
}

// The picture's transform maps the scene's pixels to the drawing's: each pixel of the scene
// takes the drawing at its own centre. The drawing's rows are put into the pixmap as the
// renderer read them back, from the bottom up, so the transform turns the rows round too:
// the scene's row y takes the drawing at height - (y + 1/2) x its scale.
void display_scaling::x_parts::scale_to(window_size size) {
    if (size.width == scene.width && size.height == scene.height) return;
    XTransform transform{};
    transform.matrix[0][0] = XDoubleToFixed(static_cast<double>(drawing.width) / size.width);
    transform.matrix[1][1] = XDoubleToFixed(-static_cast<double>(drawing.height) / size.height);
    transform.matrix[1][2] = XDoubleToFixed(drawing.height);
    transform.matrix[2][2] = XDoubleToFixed(1);
    XRenderSetPictureTransform(display, picture, &transform);
    scene = size;
}

display_scaling::display_scaling() : x_(std::make_unique<x_parts>()) {}

display_scaling::~display_scaling() {
    if (!x_->ready) return;
    x_->free_pixmap();
    XRenderFreePicture(x_->display, x_->window_picture);
    XFreeGC(x_->display, x_->gc);
}

bool display_scaling::ready(GLFWwindow* window) {
    if (!x_->asked) {
        x_->asked = true;
        x_->ready = x_->start(window);
    }
    return x_->ready;
}

double display_scaling::show(const std::vector<std::uint32_t>& image, window_size drawing, window_size framebuffer,
                             bool wait) {
    x_parts& x = *x_;
    if (drawing.width < 1 || drawing.height < 1 ||
        image.size() < static_cast<std::size_t>(drawing.width) * static_cast<std::size_t>(drawing.height))
        return 0;  // no drawing of that size to show
    x.size_pixmap(drawing);
    const pixel_rect scene = scene_in_window(framebuffer);
    x.scale_to({scene.width, scene.height});
    // The frame before is on the screen before this one is sent.
    XSync(x.display, False);
    const double from = monotonic_seconds();
    // Xlib only reads the pixels, into the request it sends.
    x.image->data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(image.data()));
    XPutImage(x.display, x.pixmap, x.gc, x.image, 0, 0, 0, 0, static_cast<unsigned>(drawing.width),
              static_cast<unsigned>(drawing.height));
    x.image->data = nullptr;
    XRenderComposite(x.display, PictOpSrc, x.picture, None, x.window_picture, 0, 0, 0, 0, scene.x, scene.y,
                     static_cast<unsigned>(scene.width), static_cast<unsigned>(scene.height));
    // The bars of a window of another shape: left and right of the scene, or above and below.
    XRectangle bars[2];
    int count = 0;
    const auto bar = [&](int bx, int by, int bw, int bh) {
        if (bw > 0 && bh > 0)
            bars[count++] = {static_cast<short>(bx), static_cast<short>(by), static_cast<unsigned short>(bw),
                             static_cast<unsigned short>(bh)};
    };
    if (scene.width < framebuffer.width) {
        bar(0, 0, scene.x, framebuffer.height);
        bar(scene.x + scene.width, 0, framebuffer.width - scene.x - scene.width, framebuffer.height);
    } else {
        bar(0, 0, framebuffer.width, scene.y);
        bar(0, scene.y + scene.height, framebuffer.width, framebuffer.height - scene.y - scene.height);
    }
    if (count > 0) {
        const XRenderColor sky = background_colour();
        XRenderFillRectangles(x.display, PictOpSrc, x.window_picture, &sky, bars, count);
    }
    if (!wait) {
        XFlush(x.display);
        return 0;
    }
    XSync(x.display, False);
    return (monotonic_seconds() - from) * 1000;
}

unsigned long display_scaling::window_picture() const { return x_->ready ? x_->window_picture : 0; }

int display_scaling::missing_picture_error() const { return x_->ready ? x_->missing_picture_error : -1; }

}  // namespace nedor
