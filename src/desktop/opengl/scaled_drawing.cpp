#include "desktop/opengl/scaled_drawing.h"

#include <GL/glew.h>

#include "desktop/helpers/frame_pacer.h"
#include "values/constants.h"

namespace nedor {

namespace {

// The scene's place in OpenGL's window coordinates, whose rows count from the bottom.
int bottom_row(const pixel_rect& scene, window_size framebuffer) { return framebuffer.height - scene.y - scene.height; }

bool has_bars(const pixel_rect& scene, window_size framebuffer) {
    return scene.width != framebuffer.width || scene.height != framebuffer.height;
}

}  // namespace

scale_way offered_scale_way() {
    const bool objects = GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object;
    const bool entry_points = glGenFramebuffers != nullptr && glBindFramebuffer != nullptr &&
                              glFramebufferRenderbuffer != nullptr && glCheckFramebufferStatus != nullptr &&
                              glGenRenderbuffers != nullptr && glBindRenderbuffer != nullptr &&
                              glRenderbufferStorage != nullptr && glBlitFramebuffer != nullptr;
    return objects && entry_points ? scale_way::blit : scale_way::copy;
}

void scaled_drawing::begin(window_size framebuffer, window_size drawing) {
    framebuffer_ = framebuffer;
    scene_ = scene_in_window(framebuffer);
    scaled_ =
        drawing.width > 0 && drawing.height > 0 && (drawing.width < scene_.width || drawing.height < scene_.height);
    if (!scaled_) {
        // The whole scene at its place; a window of another shape has its bars cleared to
        // the background's colour, the clear colour of the set-up.
        if (has_bars(scene_, framebuffer_)) glClear(GL_COLOR_BUFFER_BIT);
        glViewport(scene_.x, bottom_row(scene_, framebuffer_), scene_.width, scene_.height);
        return;
    }
    drawing_ = drawing;
    if (way_ == scale_way::blit && !make_blit_target(drawing)) way_ = scale_way::copy;
    if (way_ == scale_way::copy) make_copy_texture(drawing);
    glViewport(0, 0, drawing.width, drawing.height);
}

double scaled_drawing::end(bool timed) {
    if (!scaled_) {
        glFinish();
        return 0;
    }
    start_timing(timed);
    if (way_ == scale_way::blit)
        scale_by_blit();
    else
        scale_by_copy();
    glFinish();
    return timed_ms(timed);
}

double scaled_drawing::end_read_back(std::vector<std::uint32_t>& image, bool timed) {
    if (!scaled_) return end(timed);
    start_timing(timed);
    image.resize(static_cast<std::size_t>(drawing_.width) * static_cast<std::size_t>(drawing_.height));
    // The blit's image is the framebuffer object still bound; the copy's the back buffer's
    // lower left corner.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (way_ == scale_way::copy) glReadBuffer(GL_BACK);
    glReadPixels(0, 0, drawing_.width, drawing_.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.data());
    glPopClientAttrib();
    if (way_ == scale_way::blit) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return timed_ms(timed);
}

// A timed end finishes the frame's drawing first, so that only what follows is timed.
void scaled_drawing::start_timing(bool timed) {
    if (!timed) return;
    glFinish();
    timed_from_ = monotonic_seconds();
}

double scaled_drawing::timed_ms(bool timed) const { return timed ? (monotonic_seconds() - timed_from_) * 1000 : 0; }

// The framebuffer object with a renderbuffer of the drawing's size, bound for drawing;
// false (and nothing bound) when the driver finds it incomplete.
bool scaled_drawing::make_blit_target(window_size drawing) {
    if (framebuffer_object_ == 0) {
        glGenFramebuffers(1, &framebuffer_object_);
        glGenRenderbuffers(1, &renderbuffer_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_object_);
    if (target_.width != drawing.width || target_.height != drawing.height) {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, drawing.width, drawing.height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer_);
        target_ = drawing;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            target_ = {0, 0};
            return false;
        }
    }
    return true;
}

// The texture the copy takes the drawing into, of the drawing's size, filtered linearly
// and clamped at its edges (no mipmaps: it is only ever magnified).
void scaled_drawing::make_copy_texture(window_size drawing) {
    if (texture_ != 0 && target_.width == drawing.width && target_.height == drawing.height) return;
    glPushAttrib(GL_TEXTURE_BIT);
    if (texture_ == 0) glGenTextures(1, &texture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, drawing.width, drawing.height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glPopAttrib();
    target_ = drawing;
}

void scaled_drawing::scale_by_blit() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_object_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (has_bars(scene_, framebuffer_)) glClear(GL_COLOR_BUFFER_BIT);
    const int y = bottom_row(scene_, framebuffer_);
    glBlitFramebuffer(0, 0, drawing_.width, drawing_.height, scene_.x, y, scene_.x + scene_.width, y + scene_.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void scaled_drawing::scale_by_copy() {
    // Everything changed here is put back: the presenter's state, the alpha test and
    // the current colour.
    GLint programme = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programme);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, drawing_.width, drawing_.height);
    if (has_bars(scene_, framebuffer_)) glClear(GL_COLOR_BUFFER_BIT);
    glViewport(scene_.x, bottom_row(scene_, framebuffer_), scene_.width, scene_.height);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The scene's pixel mapping (y down) is the modelview's: the image's top row, its
    // last, goes to the scene's top.
    const auto width = static_cast<float>(SCREEN_WIDTH), height = static_cast<float>(SCREEN_HEIGHT);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glTexCoord2f(1, 1);
    glVertex2f(width, 0);
    glTexCoord2f(1, 0);
    glVertex2f(width, height);
    glTexCoord2f(0, 0);
    glVertex2f(0, height);
    glEnd();
    glPopAttrib();
    glUseProgram(static_cast<GLuint>(programme));
}

}  // namespace nedor
