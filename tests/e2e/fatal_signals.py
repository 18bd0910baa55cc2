"""A fatal signal ends the game with one line of ours on stderr and the signal's usual
status (the process ends by the signal).

1. Faults planted in the first drawn frame of the real program (nedor_planted_fault): the
   OpenGL driver reading an image from an address that holds nothing, a null pointer write,
   a read past the end of a shrunk mapped file, an integer division by zero, a trap
   instruction and abort(). Each must print exactly one line that names the signal and
   where it came from; only the driver's fault may, and must, say that the driver failed.
2. The real game under address-space limits (ulimit -v) from 120 MB to 750 MB, with the
   OpenGL driver's threads as this machine gives them, as a 16-core machine's and as a
   2-core machine's (LP_NUM_THREADS): wherever the limit stops it (the driver cannot be
   loaded, fails inside while it starts or draws, or waits for a thread it could not
   make), it must end with exactly one line of ours, the last on stderr: a start-up
   failure with GLFW's own words or the start watch's line and exit code 1, or a fatal
   signal's line and that signal's status (also where it stops it a moment after the first
   frame); wherever the limit lets it run, its window must show a drawn frame and Escape
   end it with 0, with no line of ours. Nowhere may it hang. The lowest limit is
   too low to load the driver at all. The starts run four at a time."""

import concurrent.futures
import os
import resource
import signal
import threading
import time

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
LIMITS_MB = [120, 200] + list(range(250, 751, 50))
THREADS = [None, 16, 2]  # the driver's threads: the machine's own, a 16-core machine's, a 2-core one's
START_ENDS_WITHIN = 20 + 15  # seconds: the start watch's time, and what a loaded machine may add
AT_ONCE = 4
KEYS = threading.Lock()  # one key sent at a time: each opens a connection of its own to the display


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


def started(game, name):
    """Waits until the game has ended or shows a drawn frame, for as long as the start's
    watch may take to end a start that cannot finish. True when it shows a drawn frame."""
    deadline = time.monotonic() + START_ENDS_WITHIN
    while game.wait_exit(0.1) is None:
        try:
            game.find_window(0)
        except TestFailure:
            pass  # ended meanwhile: the loop sees it
        if game.window is not None:
            try:
                game.wait_drawn(max(0.0, deadline - time.monotonic()))
                return True
            except TestFailure:
                pass
        check(time.monotonic() < deadline,
              "%s: neither ended nor drew a frame within %d s: the start hangs; stderr %r"
              % (name, START_ENDS_WITHIN, game.stderr_text()))
    return False


def limited_start(nedor, megabytes, threads):
    """One start under a limit; returns its name, its exit code and what it printed."""
    limits = dict(NO_CORE)
    limits[resource.RLIMIT_AS] = megabytes * MEGABYTE
    env = dict(os.environ)
    env.pop("LP_NUM_THREADS", None)
    if threads is not None:
        env["LP_NUM_THREADS"] = str(threads)
    name = "ulimit -v %d MB, %s" % (megabytes, "%s driver threads" % threads if threads else "the machine's threads")
    with Game(nedor, env=env, limits=limits) as game:
        # A start that shows its frame plays on and Escape ends it; the limit may still stop
        # it a moment after that frame (the driver short of memory for the next state), and
        # that end is judged as any other: one line of ours, no hang.
        if started(game, name) and game.wait_exit(0.5) is None:
            with KEYS:
                game.press_key("Escape")
        code = game.wait_exit(10)
        check(code is not None, "%s: still running after Escape" % name)
        return name, code, game.stderr_text()


def judge(megabytes, name, code, stderr):
    """Whether a start under a limit ended as it must; True when the limit stopped it."""
    lines = stderr.splitlines()
    ours = [line for line in lines if line.startswith("nedor")]
    if code == 0:
        check(not ours, "%s: played and ended with 0, yet it printed %r" % (name, ours))
        print("%s: plays" % name)
        return False
    check(len(ours) == 1 and lines[-1] == ours[0],
          "%s: ended with %s and not exactly one line of ours, the last: %r" % (name, code, lines))
    line = ours[0]
    if code > 0:
        check(code == 1 and (line.startswith("nedor: cannot open a window with an OpenGL 2.0 context: GLX") or
                             line.startswith("nedor: cannot start: waited 20 s for ")),
              "%s: exit code %d with %r, expected 1 and GLFW's own words or the start watch's line"
              % (name, code, line))
    else:
        sig = signal.Signals(-code)
        check(line.startswith("nedor: fatal signal %s (" % sig.name),
              "%s: ended by %s, but the line is %r" % (name, sig.name, line))
    print("%s: %s (%s)" % (name, line, "exit code %d" % code if code > 0 else signal.Signals(-code).name))
    if megabytes == LIMITS_MB[0]:
        check(code == 1, "%s: expected the start-up to fail, got %s" % (name, code))
    return True


def memory_limits(nedor):
    starts = [(megabytes, threads) for threads in THREADS for megabytes in LIMITS_MB]
    with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
        results = list(pool.map(lambda start: limited_start(nedor, *start), starts))
    ended = 0
    for (megabytes, _), (name, code, stderr) in zip(starts, results):
        ended += judge(megabytes, name, code, stderr)
    check(ended > 0, "no limit stopped the game")


def body(nedor, planted):
    require_display()
    planted_faults(planted)
    memory_limits(nedor)


if __name__ == "__main__":
    run_test(body, usage="PATH_TO_NEDOR PATH_TO_NEDOR_PLANTED_FAULT")
