"""Makes the committed game records of tests/web/records again (after a change of the
record format or of the game's rules): a game of the desktop executable recording itself
(nedor_record_game) in the X server of $DISPLAY, played as a player would, and a game
played on the web page in headless Chromium, recorded by the page. Both are replayed by
the native build and by the WebAssembly build under Node.js in the tests.

    python3 tests/web/make_records.py NATIVE_BUILD WEB_SITE
"""

import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import e2e_lib  # noqa: E402
from browser import Browser, Site  # noqa: E402
from web_lib import FIRST_FRAME, RECORDING  # noqa: E402


def desktop_record(native_build, out):
    rng = random.Random(2026)
    recorder = os.path.join(native_build, "tests", "e2e", "nedor_record_game")
    e2e_lib.play_recorded_game(recorder, out, rng, clicks=25, pause=(0.1, 0.6))


def browser_record(site_folder, out):
    rng = random.Random(2027)
    with Site(site_folder) as site, Browser() as browser:
        page = browser.open(site.url("index.html"), width=450, height=600, scripts=[RECORDING])
        if not page.wait_for(FIRST_FRAME, 60):
            sys.exit("the page did not start")
        time.sleep(1.5)
        page.click(225, 300)
        time.sleep(4.0)
        for _ in range(25):
            column, row = rng.randint(1, 9), rng.randint(0, 12)
            x, y = e2e_lib.tile_centre(column, row)
            page.click(x * 0.75, y * 0.75)
            time.sleep(rng.uniform(0.1, 0.6))
        time.sleep(1.0)
        record = page.evaluate("UTF8ToString(Module._nedor_record())")
    with open(out, "w") as f:
        f.write(record)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    records = os.path.join(HERE, "records")
    desktop_record(sys.argv[1], os.path.join(records, "desktop_game.txt"))
    browser_record(sys.argv[2], os.path.join(records, "browser_game.txt"))
    for name in ("desktop_game.txt", "browser_game.txt"):
        with open(os.path.join(records, name)) as f:
            print("%s: %d frames" % (name, sum(1 for _ in f) - 1))


if __name__ == "__main__":
    main()
