"""Every way the page can fail to start ends, within a few seconds, in one line on the
page saying why in a player's words, never in "Loading nedOr..." for ever: opened from
disk, a file missing or cut short, a file of another version, no WebAssembly, no WebGL 2.
A site that serves the files with the wrong content types still plays, with no error."""

import os
import shutil
import tempfile
import time

from web_lib import FIRST_FRAME, Browser, Game, Site, check, run_test, wait_until


def remove(name):
    def change(folder):
        os.remove(os.path.join(folder, name))
    return change


def cut_short(name):
    def change(folder):
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(data[:len(data) // 2])
    return change


def other_version(name):
    """The same size, other bytes: a file of another build."""
    def change(folder):
        path = os.path.join(folder, name)
        with open(path, "r+b") as f:
            f.seek(-64, os.SEEK_END)
            tail = f.read()
            f.seek(-64, os.SEEK_END)
            f.write(bytes(b ^ 0x20 for b in tail))
    return change


# A browser without WebAssembly (switched off, as some locked-down browsers do).
NO_WEBASSEMBLY = "delete globalThis.WebAssembly"

# What is done, how the site differs (None: as built), the browser's flags and the scripts
# run before the page's own, whether the page is opened from disk, the words the line must
# hold, and what must be so for the case to show anything.
CASES = [
    ("opened from disk", None, (), (), True, ["folder on your disk", "nedor.html"], "location.protocol === 'file:'"),
    ("nedor.js missing", remove("nedor.js"), (), (), False, ["nedor.js is missing"], "true"),
    ("nedor.wasm missing", remove("nedor.wasm"), (), (), False, ["nedor.wasm is missing"], "true"),
    ("nedor.js cut short", cut_short("nedor.js"), (), (), False, ["nedor.js is incomplete"], "true"),
    ("nedor.wasm cut short", cut_short("nedor.wasm"), (), (), False, ["nedor.wasm is incomplete"], "true"),
    ("nedor.wasm of another version", other_version("nedor.wasm"), (), (), False,
     ["nedor.wasm belongs to another version", "Reload"], "true"),
    ("no WebAssembly", None, (), (NO_WEBASSEMBLY,), False, ["needs WebAssembly"],
     "typeof WebAssembly === 'undefined'"),
    ("no WebGL 2", None, ("--disable-webgl2",), (), False, ["needs WebGL 2"],
     "document.createElement('canvas').getContext('webgl2') === null"),
]

SECONDS = 10  # "a few seconds": the line is there well within this

NO_FRAME = ("typeof Module !== 'object' || typeof Module._nedor_frames_drawn !== 'function'"
            " || Module._nedor_frames_drawn() === 0")


def failing_case(args, what, change, flags, scripts, from_disk, words, condition):
    with tempfile.TemporaryDirectory(prefix="nedor-site-") as folder:
        site_folder = os.path.join(folder, "site")
        shutil.copytree(args.site, site_folder)
        if change:
            change(site_folder)
        with Site(site_folder) as site, Browser(flags) as browser:
            url = "file://" + os.path.join(site_folder, "index.html") if from_disk else site.url("index.html")
            started = time.monotonic()
            page = browser.open(url, scripts=scripts)
            game = Game(page)
            line = wait_until(lambda: (lambda s: s if s and not s.startswith("Loading") else "")(game.status()),
                              SECONDS, 0.05)
            seconds = time.monotonic() - started
            check(line, "%s: after %d s the page says %r" % (what, SECONDS, game.status()))
            for word in words:
                check(word in line, "%s: the page says %r, which does not hold %r" % (what, line, word))
            time.sleep(1)
            check(game.status() == line, "%s: the line changed to %r" % (what, game.status()))
            check(page.evaluate(NO_FRAME), "%s: a frame was drawn" % what)
            check(page.evaluate(condition), "%s: the browser does not show the failure (%s)" % (what, condition))
            print("%s: in %.1f s the page says: %s" % (what, seconds, line))


def body(args):
    for case in CASES:
        failing_case(args, *case)

    # The wrong content types: the page reads the files' bytes itself, so the game plays
    # with no line on the page. With the WebAssembly as plain bytes (a host that does not
    # know .wasm) nothing at all is reported; with the scripts as text as well, the
    # browser refuses the offline worker (a worker must be served as a script), and says
    # so on the console, and that is all.
    for types, allowed in (({".wasm": "application/octet-stream"}, ()),
                           ({".wasm": "application/octet-stream", ".js": "text/plain"}, ("unsupported MIME type",))):
        with Site(args.site, types=types) as site, Browser() as browser:
            page = browser.open(site.url("index.html"))
            check(page.wait_for(FIRST_FRAME, 60), "served as %s the game did not start: %s" % (types, page.errors()))
            served = page.evaluate("Promise.all(['nedor.wasm', 'nedor.js'].map("
                                   "n => fetch(n).then(r => r.headers.get('content-type'))))")
            check(served == [types[".wasm"], types.get(".js", "text/javascript")],
                  "the site served nedor.wasm and nedor.js as %s" % served)
            game = Game(page)
            game.start_a_game()
            check(game.status() == "", "served as %s the page says %r" % (types, game.status()))
            reported = [e for e in page.errors() if not any(words in e for words in allowed)]
            check(reported == [], "served as %s the page reported: %s" % (types, reported))
            print("nedor.wasm and nedor.js served as %s: the game plays; reported: %s" % (served, page.errors() or "nothing"))

if __name__ == "__main__":
    run_test(body)
