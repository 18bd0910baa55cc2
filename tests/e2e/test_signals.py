"""SIGTERM and SIGINT end the game at once with the usual status for the signal: the
process ends by that signal (not by a crash, so no core dump), its window goes, and it
leaves nothing running behind it. So does a SIGALRM in play (another program's alarm): the
start's watch, whose timer sends it, is over and takes it no longer. (One during the start
is no timeout of the watch either: test_start_stalls.py.)"""

import os
import signal
import subprocess

from e2e_lib import Game, check, require_display, run_test, wait_until

EXIT_WITHIN = 2.0  # seconds


def windows_of(pid):
    done = subprocess.run(["xdotool", "search", "--pid", str(pid)], capture_output=True, timeout=10)
    return done.stdout.split()


def body(nedor):
    require_display()
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGALRM):
        with Game(nedor) as game:
            game.find_window()
            game.wait_drawn()
            pid = game.proc.pid
            os.kill(pid, sig)
            code = game.wait_exit(EXIT_WITHIN)
            check(code is not None, "%s: the game still runs %.0f s later" % (sig.name, EXIT_WITHIN))
            check(code == -sig, "%s: the game ended with status %s, not by the signal (%d)" % (sig.name, code, -sig))
            check(game.stderr_text() == "", "%s: stderr %r" % (sig.name, game.stderr_text()))
            check(wait_until(lambda: not windows_of(pid), 2.0), "%s: the game's window is still there" % sig.name)
            others = subprocess.run(["pgrep", "-s", str(pid)], capture_output=True, text=True).stdout.split()
            check(not others, "%s: processes left in the game's session: %s" % (sig.name, others))
            print("%s: ended by the signal, window gone, nothing left running" % sig.name)


if __name__ == "__main__":
    run_test(body)
