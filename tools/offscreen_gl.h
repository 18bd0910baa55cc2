// An OpenGL 2.0 context of EGL's surfaceless platform, current while it lives: the
// developer tools draw with the game's OpenGL code without a window or a display. Throws
// std::runtime_error, with one line saying what failed, when none can be made.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace nedor::tools {

// Opens the surfaceless display, starts EGL on it, selects desktop OpenGL, then makes a context
// and binds it to the calling thread; each step needs the one before. The object owns both
// handles, so it cannot be copied. A context is current per thread, so drawing and destruction
// belong on the thread that constructed it.
class offscreen_context {
public:
    offscreen_context() {
        auto get_platform_display =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (get_platform_display == nullptr) throw std::runtime_error("EGL cannot open a platform display");
        display_ = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY) throw std::runtime_error("EGL has no surfaceless platform");
        if (!eglInitialize(display_, nullptr, nullptr)) {
            display_ = EGL_NO_DISPLAY;
            throw std::runtime_error("EGL cannot start on the surfaceless platform (error " + egl_error() + ")");
        }
        // The bound API is per-thread state and starts as OpenGL ES; without this call the context
        // below would be requested for ES.
        if (!eglBindAPI(EGL_OPENGL_API)) throw std::runtime_error("EGL offers no desktop OpenGL");
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        // With neither a config nor a surface there is no default framebuffer, so callers must
        // draw into a framebuffer object.
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context_ == EGL_NO_CONTEXT)
            throw std::runtime_error("EGL cannot make an OpenGL 2.0 context without a surface (error " + egl_error() +
                                     ")");
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
            throw std::runtime_error("EGL cannot make the context current (error " + egl_error() + ")");
    }
    ~offscreen_context() {
        if (display_ == EGL_NO_DISPLAY) return;
        // Unbinding comes first because EGL defers destroying a context that is still current.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        eglTerminate(display_);
    }
    offscreen_context(const offscreen_context&) = delete;
    offscreen_context& operator=(const offscreen_context&) = delete;

private:
    // Reading the error also resets it, so call this once, straight after the failing call. A code
    // of 0x3009 gives "0x3009".
    static std::string egl_error() {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(eglGetError()));
        return hex;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace nedor::tools
