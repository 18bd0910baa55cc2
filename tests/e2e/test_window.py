"""The window as a window manager sees it: caption, a 600 x 800 client area, shown, and
fixed in size (equal minimum and maximum size hints)."""

import re

from e2e_lib import CAPTION, HEIGHT, WIDTH, Game, check, require_display, run_test, tool, window_geometry


def body(nedor):
    require_display()
    check(CAPTION, "NEDOR_CAPTION, the caption the window must bear, is not set (CTest sets it)")
    with Game(nedor) as game:
        window = game.find_window()
        properties = tool("xprop", "-id", str(window), "WM_NAME", "_NET_WM_NAME", "WM_NORMAL_HINTS")
        for name in ("WM_NAME", "_NET_WM_NAME"):
            match = re.search(r'^%s\([A-Z0-9_]+\) = "(.*)"$' % name, properties, re.M)
            check(match is not None, "no %s on the window:\n%s" % (name, properties))
            check(match.group(1) == CAPTION, "%s is %r, expected %r" % (name, match.group(1), CAPTION))

        width, height, state = window_geometry(window)
        check((width, height) == (WIDTH, HEIGHT),
              "client area is %d x %d, expected %d x %d" % (width, height, WIDTH, HEIGHT))
        check(state == "IsViewable", "window map state is %r" % state)

        for bound in ("minimum", "maximum"):
            match = re.search(r"program specified %s size: (\d+) by (\d+)" % bound, properties)
            check(match is not None, "no %s size hint, so the window can be resized:\n%s"
                  % (bound, properties))
            size = (int(match.group(1)), int(match.group(2)))
            check(size == (WIDTH, HEIGHT), "%s size hint is %s, expected %s"
                  % (bound, size, (WIDTH, HEIGHT)))


run_test(body)
