// Tells when another program destroys the game's window. The window library drops that
// event (DestroyNotify), so the watch takes it where Xlib makes events of the display's
// bytes (Xlib's hook for that, XESetWireToEvent), whoever reads them.
#pragma once

#include <X11/Xlib.h>

namespace nedor {

// From now on, a DestroyNotify for `window` on `display` is noted.
void watch_for_destruction(Display* display, Window window);

// Whether the display has said that the window was destroyed.
bool window_destroyed();

}  // namespace nedor
