"""When the window cannot be opened the game does not crash or hang: it prints one line on
stderr that says what failed and exits with a plain non-zero code (not a signal, so no
core dump). Cases: no display at all, a display with no server behind it, a display that
refuses the game's X authority (a wrong key, or none) and says so once, and a driver that
offers less than OpenGL 2.0 (Mesa told to claim 1.4), which the line names beside what the
game needs."""

import os
import struct
import tempfile

from e2e_lib import Game, OwnDisplay, check, run_test

EXIT_WITHIN = 5.0  # seconds


def environment(**changes):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(changes)
    return env


CASES = [
    # (name, environment, a word the line must contain)
    ("no DISPLAY at all", environment(), "display"),
    ("DISPLAY names no server", environment(DISPLAY=":1999"), "window"),
]
if os.environ.get("DISPLAY"):
    CASES.append(("OpenGL below 2.0",
                  environment(DISPLAY=os.environ["DISPLAY"], MESA_GL_VERSION_OVERRIDE="1.4"),
                  "needs opengl 2.0 and the display offers opengl 1.4"))

_FAMILY_WILD = 0xFFFF  # an X authority entry for any address


def authority_file(folder, name, number, key):
    """An X authority file of one MIT-MAGIC-COOKIE-1 entry for display `number`."""
    def counted(data):
        return struct.pack(">H", len(data)) + data
    path = os.path.join(folder, name)
    with open(path, "wb") as out:
        out.write(struct.pack(">H", _FAMILY_WILD) + counted(b"") + counted(str(number).encode())
                  + counted(b"MIT-MAGIC-COOKIE-1") + counted(key))
    return path


def body(nedor):
    with tempfile.TemporaryDirectory() as folder, \
            OwnDisplay(authority=authority_file(folder, "server", 0, bytes(range(16)))) as own:
        number = own.display.lstrip(":")
        refused = "refused the game's x authority"
        run_cases(nedor, CASES + [
            ("a wrong X authority key", environment(DISPLAY=own.display, XAUTHORITY=authority_file(
                folder, "wrong", number, bytes(range(16, 32)))), refused),
            ("no X authority at all", environment(DISPLAY=own.display, XAUTHORITY=os.path.join(folder, "none")),
             refused),
        ])


def run_cases(nedor, cases):
    for name, env, word in cases:
        with Game(nedor, env=env) as game:
            code = game.wait_exit(EXIT_WITHIN)
            check(code is not None, "%s: still running after %.0f s" % (name, EXIT_WITHIN))
            check(0 < code < 128, "%s: exit code %d, expected a plain failure code" % (name, code))
            lines = game.stderr_text().splitlines()
            check(len(lines) == 1, "%s: expected one line on stderr, got %r" % (name, lines))
            line = lines[0]
            check(line.startswith("nedor: ") and word in line.lower(),
                  "%s: stderr line %r does not say what failed" % (name, line))
            check(game.stdout_text() == "", "%s: unexpected stdout %r" % (name, game.stdout_text()))
            print("%s: exit code %d, %r" % (name, code, line))


run_test(body)
