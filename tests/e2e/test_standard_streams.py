"""The game started with a standard stream closed (as some launchers and service managers
start programs), or with stderr a pipe whose reader has gone (`nedor 2>&1 | true`), plays
as ever: each closed stream is open on /dev/null (so the connection to the display is none
of them, and a line on stderr never goes into the X protocol), and when the display then
goes away the game ends with exit code 1: its line is lost where stderr cannot take it,
but never its exit code (a broken pipe is no SIGPIPE).

Each case in an X server of its own, which the test kills once the game has drawn."""

import os
import sys
import time

from e2e_lib import Game, OwnDisplay, check, run_test

# The game started through the interpreter, which closes the streams a case names (or
# makes stderr a pipe with no reader) and then becomes the game: its process id stays.
# SIGPIPE goes back to its default, as a shell leaves it (the interpreter ignores it, and
# the game would inherit that).
LAUNCHER = """import os, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
for what in sys.argv[1].split(","):
    if what == "broken":
        reader, writer = os.pipe()
        os.close(reader)
        os.dup2(writer, 2)
        os.close(writer)
    elif what:
        os.close(int(what))
os.execv(sys.argv[2], sys.argv[2:])
"""
DISPLAY_LOST = "nedor: the display went away (the X server closed the connection)"
ENDS_WITHIN = 5.0  # seconds

CASES = [
    # (name, what the launcher does: the streams it closes, or "broken")
    ("stdin closed", "0"),
    ("stdout closed", "1"),
    ("stderr closed", "2"),
    ("stdout and stderr closed", "1,2"),
    ("all three closed", "0,1,2"),
    ("stderr a pipe with no reader", "broken"),
]


def body(nedor):
    for name, what in CASES:
        closed = [int(fd) for fd in what.split(",") if fd.isdigit()]
        with OwnDisplay() as own:
            with Game(sys.executable, env=own.env, args=["-c", LAUNCHER, what, nedor]) as game:
                os.environ["DISPLAY"] = own.display
                game.find_window()
                game.wait_drawn()
                game.click(300, 400)  # a game under way
                time.sleep(0.5)
                for fd in closed:
                    held = os.readlink("/proc/%d/fd/%d" % (game.proc.pid, fd))
                    check(held == "/dev/null", "%s: file %d of the game is %s, not /dev/null" % (name, fd, held))
                own.stop()
                code = game.wait_exit(ENDS_WITHIN)
                check(code is not None, "%s: the game still runs %.0f s after its display went away" % (name, ENDS_WITHIN))
                check(code == 1, "%s: the game ended with %d after its display went away, not 1" % (name, code))
                lines = game.stderr_text().splitlines()
                expected = [] if 2 in closed or what == "broken" else [DISPLAY_LOST]
                check(lines == expected, "%s: stderr %r, expected %r" % (name, lines, expected))
                print("%s: %s; the display lost, exit code 1" % (
                    name, "files %s on /dev/null" % closed if closed else "stderr broken"))


if __name__ == "__main__":
    run_test(body)
