"""A window manager that died can leave its marker on the root window: the root's
_NET_SUPPORTING_WM_CHECK still names the manager's window, which no longer exists. The
game must start there as anywhere else: window, picture, and Escape ending it with 0."""

import ctypes
import ctypes.util
import os

from e2e_lib import Game, OwnDisplay, check, run_test

_XA_ATOM = 4
_XA_WINDOW = 33


def leave_stale_marker():
    """Plays a window manager that sets its marker and dies: the marker window goes with
    its connection, the root's properties stay."""
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    check(display, "cannot open the test's display")
    root = x.XDefaultRootWindow(display)
    marker = x.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
    check_atom = x.XInternAtom(display, b"_NET_SUPPORTING_WM_CHECK", 0)
    supported = x.XInternAtom(display, b"_NET_SUPPORTED", 0)
    value = ctypes.c_ulong(marker)
    x.XChangeProperty(display, root, check_atom, _XA_WINDOW, 32, 0, ctypes.byref(value), 1)
    x.XChangeProperty(display, marker, check_atom, _XA_WINDOW, 32, 0, ctypes.byref(value), 1)
    atoms = (ctypes.c_ulong * 1)(check_atom)
    x.XChangeProperty(display, root, supported, _XA_ATOM, 32, 0, atoms, 1)
    x.XCloseDisplay(display)  # the "manager" dies; its marker window goes with it


def body(nedor):
    with OwnDisplay() as own:
        os.environ["DISPLAY"] = own.display
        leave_stale_marker()
        with Game(nedor, env=own.env) as game:
            game.find_window()
            game.wait_drawn()
            game.press_key("Escape")
            code = game.wait_exit(5)
            check(code == 0, "exit code %s (stderr %r)" % (code, game.stderr_text()))
            print("started under a stale marker and ended with 0")


if __name__ == "__main__":
    run_test(body)
