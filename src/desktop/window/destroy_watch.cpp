#include "desktop/window/destroy_watch.h"

// Xlib's hooks for how an event is made from the bytes the display sent; its semi-private
// header defines min and max as macros, so it is kept to this file.
#include <X11/Xlibint.h>

namespace nedor {

namespace {

using wire_to_event = Bool (*)(Display*, XEvent*, xEvent*);

wire_to_event g_made_by = nullptr;  // Xlib's own maker of the event, which the watch calls first
Window g_watched = None;
bool g_destroyed = false;

Bool on_destroy_notify(Display* display, XEvent* made, xEvent* wire) {
    const Bool kept = g_made_by(display, made, wire);
    if (made->type == DestroyNotify && made->xdestroywindow.window == g_watched) g_destroyed = true;
    return kept;
}

}  // namespace

void watch_for_destruction(Display* display, Window window) {
    g_watched = window;
    g_destroyed = false;
    const wire_to_event before = XESetWireToEvent(display, DestroyNotify, on_destroy_notify);
    if (before != on_destroy_notify) g_made_by = before;
}

bool window_destroyed() { return g_destroyed; }

}  // namespace nedor
