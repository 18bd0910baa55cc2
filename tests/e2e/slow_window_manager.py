"""A window manager that takes its time, for the tests of a start that waits for one: it
holds the root window's map and configure requests (as every window manager does), grants
every configure request at once, and shows a new window only AFTER seconds after the
window asked to be shown. With --minimised it starts the window minimised instead, as a
manager that opens windows minimised does (WM_STATE iconic, nothing mapped), and restores
it (WM_STATE normal, mapped) AFTER seconds later. It draws no frame.

    DISPLAY=:N python3 slow_window_manager.py AFTER [--minimised]

It prints "ready" once it holds the root window and "shown WINDOW" when it shows one.
Python standard library only (libX11 through ctypes)."""

import ctypes
import ctypes.util
import select
import sys
import time

_MAP_REQUEST, _CONFIGURE_REQUEST = 20, 23
_SUBSTRUCTURE_REDIRECT = 1 << 20
_NORMAL_STATE, _ICONIC_STATE = 1, 3


class _MapRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class _ConfigureRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("above", ctypes.c_ulong), ("detail", ctypes.c_int),
                ("value_mask", ctypes.c_ulong)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", _MapRequest), ("configure", _ConfigureRequest),
                ("pad", ctypes.c_long * 24)]


class _Changes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("sibling", ctypes.c_ulong), ("stack_mode", ctypes.c_int)]


def _x11():
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XConfigureWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.POINTER(_Changes)]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XFlush.argtypes = [ctypes.c_void_p]
    return x


def main(after, minimised):
    x = _x11()
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("slow_window_manager: cannot open the display")
    x.XSelectInput(display, x.XDefaultRootWindow(display), _SUBSTRUCTURE_REDIRECT)
    x.XSync(display, 0)
    wm_state = x.XInternAtom(display, b"WM_STATE", 0)
    print("ready", flush=True)

    def set_state(window, state):
        value = (ctypes.c_ulong * 2)(state, 0)
        x.XChangeProperty(display, window, wm_state, wm_state, 32, 0, value, 2)

    due = {}  # window -> when it is shown
    fd = x.XConnectionNumber(display)
    while True:
        while x.XPending(display):
            event = _Event()
            x.XNextEvent(display, ctypes.byref(event))
            if event.type == _MAP_REQUEST and event.map.window not in due:
                due[event.map.window] = time.monotonic() + after
                if minimised:
                    set_state(event.map.window, _ICONIC_STATE)
            elif event.type == _CONFIGURE_REQUEST:
                c = event.configure
                changes = _Changes(c.x, c.y, c.width, c.height, c.border_width, c.above, c.detail)
                x.XConfigureWindow(display, c.window, c.value_mask, ctypes.byref(changes))
        now = time.monotonic()
        for window, when in list(due.items()):
            if when is not None and now >= when:
                if minimised:
                    set_state(window, _NORMAL_STATE)
                x.XMapWindow(display, window)
                due[window] = None
                print("shown %d" % window, flush=True)
        x.XFlush(display)
        waits = [when - now for when in due.values() if when is not None]
        select.select([fd], [], [], max(0.0, min(waits + [0.5])))


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--minimised"):
        sys.exit("usage: slow_window_manager.py AFTER [--minimised]")
    main(float(sys.argv[1]), len(sys.argv) == 3)
