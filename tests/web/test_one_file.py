"""The one-file game: nedor.html, alone in a folder, opened straight from disk, shows the
title screen and a click fills the board; it asks for no other file and registers no
worker. Served from a site it plays the same."""

import os
import shutil
import tempfile

from web_lib import FIRST_FRAME, Browser, Game, Site, check, run_test


def plays(page, where):
    check(page.wait_for(FIRST_FRAME, 60), "%s: nedor.html drew no frame (%s)" % (where, page.errors()))
    game = Game(page)
    game.wait_steps(60)
    check(game.call("title_mode") == 1 and game.call("tile_count") == 0, "%s: not on the title screen" % where)
    game.start_a_game()
    check(game.status() == "", "%s: the page says %r" % (where, game.status()))
    check(page.evaluate("navigator.serviceWorker ? navigator.serviceWorker.controller === null : true"),
          "%s: a worker controls the one-file game" % where)
    check(page.errors() == [], "%s: the page reported errors: %s" % (where, page.errors()))


def body(args):
    size = os.path.getsize(os.path.join(args.site, "nedor.html"))
    with tempfile.TemporaryDirectory(prefix="nedor-one-file-") as folder:
        alone = os.path.join(folder, "nedor.html")
        shutil.copyfile(os.path.join(args.site, "nedor.html"), alone)
        with Browser() as browser:
            page = browser.open("file://" + alone, domains=("Network",))
            plays(page, "from disk")
            asked = sorted({e["params"]["request"]["url"] for e in browser.events(page.session)
                            if e["method"] == "Network.requestWillBeSent"})
            check(asked == ["file://" + alone], "from disk the page asked for more than itself: %s" % asked)
            print("nedor.html (%d bytes) alone in a folder, from disk: title screen, a click filled the board,"
                  " no other file asked for" % size)

    with Site(args.site) as site, Browser() as browser:
        plays(browser.open(site.url("nedor.html")), "from a site")
        print("nedor.html from a site: the same")


if __name__ == "__main__":
    run_test(body)
