"""A game played in the real window replays headless to the same state, frame by frame.

The real game, recording (nedor_record_game), is played as a player would: the title for
a moment, the click that starts a game, the refill, clicks on tiles, then Escape. Its
record holds every frame's input and the hash of the whole state after the frame; the
soak's replay plays the record again without a window and must find every state equal
and end where the game ended.

    python3 replay_recorded_game.py PATH_TO_NEDOR_RECORD_GAME PATH_TO_NEDOR_SOAK
"""

import os
import random
import subprocess
import tempfile

from e2e_lib import check, play_recorded_game, require_display, run_test


def body(recorder, soak):
    require_display()
    rng = random.Random(11)
    with tempfile.TemporaryDirectory() as folder:
        record = os.path.join(folder, "game.record")
        play_recorded_game(recorder, record, rng, clicks=10)
        with open(record) as f:
            inputs = [line.split() for line in f.read().splitlines()[1:]]
        frames = len(inputs)
        # Every press the player made, each at a step of its own, and the Escape that ended
        # the game in the last frame (however many frames a loaded machine drew meanwhile).
        presses = sum(int(i[0]) for i in inputs)
        check(presses == 11 and all(int(i[0]) <= 1 for i in inputs),
              "the record holds %d presses, not the 11 made, one a step" % presses)
        check(frames > 100 and int(inputs[-1][3]) == 1, "the record of %d frames does not end with the Escape"
              % frames)
        done = subprocess.run([soak, "--replay", record], capture_output=True, text=True, timeout=120)
        check(done.returncode == 0 and "every state as recorded" in done.stdout and "to the exit" in done.stdout,
              "the replay of %d recorded frames failed (%d): %s %s" % (frames, done.returncode, done.stdout, done.stderr))
        print("%d frames played in the window; %s" % (frames, done.stdout.splitlines()[0]))


if __name__ == "__main__":
    run_test(body, "PATH_TO_NEDOR_RECORD_GAME PATH_TO_NEDOR_SOAK")
