"""A fatal signal ends the game with one line of ours on stderr and the signal's usual
status (the process ends by the signal).

1. Faults planted in the first drawn frame of the real program (nedor_planted_fault): the
   OpenGL driver reading an image from an address that holds nothing, a null pointer write,
   a read past the end of a shrunk mapped file, an integer division by zero, a trap
   instruction and abort(). Each must print exactly one line that names the signal and
   where it came from; only the driver's fault may, and must, say that the driver failed.
2. The real game under address-space limits (ulimit -v) from 120 MB up: wherever the limit
   stops it (the driver cannot be loaded, or fails inside while it starts or draws), it
   must end with exactly one line of ours, the last on stderr: a start-up failure with
   GLFW's own words and exit code 1, or a fatal signal's line and that signal's status;
   wherever the limit lets it run, its window must show a drawn frame and Escape end it
   with 0. The lowest limit is too low to load the driver at all."""

import os
import resource
import signal

from e2e_lib import Game, TestFailure, check, require_display, run_test

DRIVER_FAILED = "the OpenGL driver failed, often from lack of memory"
OURS = "in nedor_planted_fault"
PLANTED = [
    # (fault, signal, its description, where the line must say it failed or None, driver or not)
    ("driver", signal.SIGSEGV, "segmentation fault", None, True),
    ("ours", signal.SIGSEGV, "segmentation fault", OURS, False),
    ("bus", signal.SIGBUS, "bus error", OURS, False),
    ("fpe", signal.SIGFPE, "arithmetic fault", OURS, False),
    ("ill", signal.SIGILL, "illegal instruction", OURS, False),
    ("abort", signal.SIGABRT, "aborted", OURS, False),
]
NO_CORE = {resource.RLIMIT_CORE: 0}
MEGABYTE = 1 << 20
LIMITS_MB = [120, 200, 250, 300, 350, 400, 450]
ENDS_WITHIN = 20.0  # seconds: a limited game that has not ended by then must be playing


def our_lines(game):
    return [line for line in game.stderr_text().splitlines() if line.startswith("nedor")]


def planted_faults(planted):
    for fault, sig, description, where, driver in PLANTED:
        with Game(planted, args=[fault], limits=NO_CORE) as game:
            code = game.wait_exit(30)
            check(code is not None, "%s: still running 30 s later" % fault)
            lines = game.stderr_text().splitlines()
            check(len(lines) == 1, "%s: expected one line on stderr, got %r" % (fault, lines))
            line = lines[0]
            check(code == -sig, "%s: ended with status %s, not by %s; stderr %r" % (fault, code, sig.name, line))
            named = "nedor: fatal signal %s (%s)" % (sig.name, description)
            check(line.startswith(named) and (where is None or line.startswith(named + " " + where)),
                  "%s: the line %r does not begin %r" % (fault, line, named + (" " + where if where else "")))
            check((DRIVER_FAILED in line) == driver,
                  "%s: the line %r %s the driver" % (fault, line, "does not blame" if driver else "blames"))
            print("%s: %s" % (fault, line))


def still_playing(game, name):
    """A game still running under its limit must be playing: a drawn window, and Escape
    ends it with 0. Returns its exit code; one that ends on its own meanwhile (the limit
    reached while it draws) returns how it ended, and its line is checked as any other."""
    check(not our_lines(game), "%s: still running, yet it printed %r" % (name, our_lines(game)))
    try:
        game.find_window(5)
        game.wait_drawn(10)
        game.press_key("Escape")
    except TestFailure:
        if game.wait_exit(2) is None:
            raise
    code = game.wait_exit(10)
    check(code is not None, "%s: still running after Escape" % name)
    return code


def memory_limits(nedor):
    ended = 0
    for megabytes in LIMITS_MB:
        limits = dict(NO_CORE)
        limits[resource.RLIMIT_AS] = megabytes * MEGABYTE
        name = "ulimit -v %d MB" % megabytes
        with Game(nedor, limits=limits) as game:
            code = game.wait_exit(ENDS_WITHIN)
            if code is None:
                code = still_playing(game, name)
                if code == 0:
                    print("%s: plays" % name)
                    continue
            ended += 1
            lines = game.stderr_text().splitlines()
            ours = our_lines(game)
            check(len(ours) == 1 and lines[-1] == ours[0],
                  "%s: ended with %s and not exactly one line of ours, the last: %r" % (name, code, lines))
            line = ours[0]
            if code > 0:
                check(code == 1 and line.startswith("nedor: cannot open a window with an OpenGL 2.0 context: GLX"),
                      "%s: exit code %d with %r, expected 1 and GLFW's own words" % (name, code, line))
            else:
                sig = signal.Signals(-code)
                check(line.startswith("nedor: fatal signal %s (" % sig.name),
                      "%s: ended by %s, but the line is %r" % (name, sig.name, line))
            print("%s: %s (%s)" % (name, line, "exit code %d" % code if code > 0 else signal.Signals(-code).name))
            if megabytes == LIMITS_MB[0]:
                check(code == 1, "%s: expected the start-up to fail, got %s" % (name, code))
    check(ended > 0, "no limit stopped the game")


def body(nedor, planted):
    require_display()
    planted_faults(planted)
    memory_limits(nedor)


if __name__ == "__main__":
    run_test(body, usage="PATH_TO_NEDOR PATH_TO_NEDOR_PLANTED_FAULT")
