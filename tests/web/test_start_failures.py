"""Every way the page can fail to start ends, within a few seconds, in one line on the
page saying why in a player's words, never in "Loading nedOr..." for ever: opened from
disk, a file missing or cut short on the site, a download cut off on its way, a file of
another version (larger or smaller), an answer that is not the file (a web page, packed
bytes without their header, a type the browser refuses to run), no WebAssembly, no WebGL
(2). A file of another size or version first gets one reload of the page (the site may
have been updated while the page loaded), and only then the line. Every line is whole in
a window of 200 x 150, and no foot line stands beside it (the game is not kept where it
cannot play). A download that stalls says so after 20 s. A site that serves the files
with the wrong content types still plays, with no error."""

import gzip
import os
import shutil
import tempfile
import time

from web_lib import FIRST_FRAME, OFFLINE_LINE, Browser, BrowserError, Game, Host, Site, check, run_test, wait_until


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


def of_another_build(name):
    """The page's own file (its loader or its style) as another build makes it: the same
    but for the build it names."""
    def change(folder):
        path = os.path.join(folder, name)
        with open(path) as f:
            text = f.read()
        with open(os.path.join(folder, "loader.js")) as f:
            build = f.read().split('const BUILD = "', 1)[1].split('"', 1)[0]
        check(build in text, "%s does not name the build %s" % (name, build))
        with open(path, "w") as f:
            f.write(text.replace(build, build[:-1] + ("0" if build[-1] != "0" else "1")))
    return change


def smaller_version(name):
    """A whole file of another version that is smaller than this version's: a program that
    parses, a module that validates."""
    def change(folder):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"\0asm\1\0\0\0" if name.endswith(".wasm") else b"// another version of the game\n")
    return change


# A network's sign-in page, or a proxy's error page, answered in place of a file.
SIGN_IN_PAGE = (b"<!doctype html><html><head><title>Sign in</title></head>"
                b"<body><p>Sign in to use this network.</p></body></html>\n")


def answered_with_a_page(path):
    def page(served, data):
        return SIGN_IN_PAGE if served == path else data
    return Host(rewrite=page, types={path: "text/html"})


def packed_without_its_header(path):
    """The file's bytes gzipped, as a host's compression that forgot its header sends them."""
    def packed(served, data):
        return gzip.compress(data, mtime=0) if served == path else data
    return Host(rewrite=packed)


def refused_type(path, content_type):
    return Host(types={path: content_type}, headers={"X-Content-Type-Options": "nosniff"})


# A browser without WebAssembly (switched off, as some locked-down browsers do).
NO_WEBASSEMBLY = "delete globalThis.WebAssembly"

# What is done, how the site differs (None: as built; a path: cut off on its way; a Host:
# what the host does), the browser's flags and the scripts run before the page's own,
# whether the page is opened from disk, the words the line must hold, and what must be so
# for the case to show anything.
CASES = [
    ("opened from disk", None, (), (), True, ["folder on your disk", "nedor.html"], "location.protocol === 'file:'"),
    ("nedor.js missing", remove("nedor.js"), (), (), False, ["nedor.js is missing"], "true"),
    ("nedor.wasm missing", remove("nedor.wasm"), (), (), False, ["nedor.wasm is missing"], "true"),
    ("nedor.js cut short", cut_short("nedor.js"), (), (), False, ["nedor.js is incomplete"], "true"),
    ("nedor.wasm cut short", cut_short("nedor.wasm"), (), (), False, ["nedor.wasm is incomplete"], "true"),
    ("nedor.wasm cut off on its way", "/nedor.wasm", (), (), False, ["connection failed"], "true"),
    ("nedor.wasm of another version", other_version("nedor.wasm"), (), (), False,
     ["nedor.wasm belongs to another version", "Reload"], "true"),
    ("nedor.wasm of another, smaller version", smaller_version("nedor.wasm"), (), (), False,
     ["nedor.wasm belongs to another version", "Reload"], "true"),
    ("nedor.js of another, smaller version", smaller_version("nedor.js"), (), (), False,
     ["nedor.js belongs to another version", "Reload"], "true"),
    ("nedor.css missing", remove("nedor.css"), (), (), False, ["nedor.css is missing"], "true"),
    ("nedor.css of another version", of_another_build("nedor.css"), (), (), False,
     ["nedor.css is of another version", "Reload"], "true"),
    ("loader.js of another version", of_another_build("loader.js"), (), (), False,
     ["loader.js belongs to another version", "Reload"], "true"),
    ("no WebAssembly", None, (), (NO_WEBASSEMBLY,), False, ["needs WebAssembly"],
     "typeof WebAssembly === 'undefined'"),
    ("nedor.wasm answered with a web page", answered_with_a_page("/nedor.wasm"), (), (), False,
     ["answered with a web page in place of its file nedor.wasm", "sign in"], "true"),
    ("nedor.js answered with a web page", answered_with_a_page("/nedor.js"), (), (), False,
     ["answered with a web page in place of its file nedor.js"], "true"),
    ("nedor.wasm packed without its header", packed_without_its_header("/nedor.wasm"), (), (), False,
     ["nedor.wasm came compressed (gzip)", "Content-Encoding"], "true"),
    ("nedor.js as text/plain under nosniff", refused_type("/nedor.js", "text/plain"), (), (), False,
     ['serves its file nedor.js as "text/plain"', "refuses to run", "nosniff", "text/javascript"], "true"),
    ("no WebGL 2", None, ("--disable-webgl2",), (), False, ["needs WebGL 2"],
     "document.createElement('canvas').getContext('webgl2') === null"),
    ("no WebGL", None, ("--disable-webgl",), (), False, ["needs WebGL 2"],
     "document.createElement('canvas').getContext('webgl') === null"),
]

# The cases whose page gets one reload before its line: a file of another size or digest.
RELOADED = ("cut short", "another version", "another, smaller version")

SECONDS = 10  # "a few seconds": the line is there well within this

NO_FRAME = ("typeof Module !== 'object' || typeof Module._nedor_frames_drawn !== 'function'"
            " || Module._nedor_frames_drawn() === 0")


def line_fits(page, what):
    """The line's box lies inside the window, and its text inside the box."""
    fits = page.evaluate(
        "(() => { const s = document.getElementById('status'), r = s.getBoundingClientRect();"
        " return [r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,"
        " s.scrollHeight <= s.clientHeight + 1 && s.scrollWidth <= s.clientWidth + 1,"
        " [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight, s.scrollHeight, s.clientHeight]]; })()")
    check(fits[0], "%s: the line's box %s reaches past the window" % (what, fits[2]))
    check(fits[1], "%s: the line's text does not fit its box %s" % (what, fits[2]))


def failing_case(args, browser, what, change, flags, scripts, from_disk, words, condition):
    with tempfile.TemporaryDirectory(prefix="nedor-site-") as folder:
        site_folder = os.path.join(folder, "site")
        shutil.copytree(args.site, site_folder)
        host = change if isinstance(change, Host) else Host()
        if isinstance(change, str):
            host.cut.add(change)
        elif change and not isinstance(change, Host):
            change(site_folder)
        with Site(site_folder, host=host) as site:
            url = "file://" + os.path.join(site_folder, "index.html") if from_disk else site.url("index.html")
            started = time.monotonic()
            page = browser.open(url, width=200, height=150, scripts=scripts)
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
            if page.evaluate("getComputedStyle(document.documentElement).getPropertyValue('--nedor-build') !== ''"):
                line_fits(page, what)  # (a page without its style has only the browser's)
            if not from_disk:
                loads = host.page_loads.count("/index.html")
                wanted = 2 if any(what.endswith(r) for r in RELOADED) else 1
                check(loads == wanted, "%s: the page was loaded %d times, not %d" % (what, loads, wanted))
            foot = page.evaluate(OFFLINE_LINE)
            check(foot == "", "%s: beside the line the foot line says %r" % (what, foot))
            page.close()
            print("%s: in %.1f s the page says: %s" % (what, seconds, line))


def drawn(page):
    """Whether the game has drawn its first frame; not yet while the page is loaded again."""
    try:
        return page.evaluate(FIRST_FRAME)
    except BrowserError:
        return False


def reload_each_time(args, browser):
    """The one reload is for each meeting with a file of another version: once the game
    has started, a later update met in the same tab gets its reload too. Twice the site is
    caught mid-update (the WebAssembly of another version, the right one by the time the
    page loads again). The site has no worker here: the page meets the files itself.
    """
    what = "a file of another version met twice in one tab"
    with tempfile.TemporaryDirectory(prefix="nedor-site-") as folder:
        site_folder = os.path.join(folder, "site")
        shutil.copytree(args.site, site_folder)
        os.remove(os.path.join(site_folder, "service-worker.js"))
        other_folder = os.path.join(folder, "other")
        shutil.copytree(args.site, other_folder)
        other_version("nedor.wasm")(other_folder)
        with open(os.path.join(other_folder, "nedor.wasm"), "rb") as f:
            other = f.read()
        mid_update = {"on": True, "loads": 0}

        def updating(path, data):
            if path == "/index.html":  # the update is over by the time the page loads again
                mid_update["loads"] += 1
                if mid_update["loads"] > 1:
                    mid_update["on"] = False
            if path == "/nedor.wasm" and mid_update["on"]:
                return other
            return data
        host = Host(rewrite=updating)
        with Site(site_folder, host=host) as site:
            page = browser.open(site.url("index.html"))
            for meeting in ("the first", "a later"):
                if meeting != "the first":
                    mid_update.update(on=True, loads=0)
                    page.call("Page.reload")
                check(wait_until(lambda: drawn(page) and not mid_update["on"], 30, 0.1),
                      "%s, %s time: the game did not start; the page says %r"
                      % (what, meeting, Game(page).status()))
                print("%s, %s time: the page was loaded %s" % (what, meeting, host.page_loads))
            check(host.page_loads == ["/index.html"] * 4,
                  "%s: the page was loaded %s, not twice for each meeting" % (what, host.page_loads))
            page.close()
    print("%s: one reload each time, and the game played" % what)


SLOW = 20  # seconds of a stalled start before the page says so
SLOW_LINE = "nedOr is still loading: the connection is slow or has stopped. Reload the page to try again."


def twenty_seconds_late(args, browser):
    """What is said 20 s into a start that does not finish, both cases waited together:
    with the loader missing no script of the page runs, and the page's style says so
    itself; with the WebAssembly's download stalled, the loader says the connection is
    slow or has stopped."""
    with tempfile.TemporaryDirectory(prefix="nedor-site-") as folder:
        no_loader = os.path.join(folder, "no-loader")
        shutil.copytree(args.site, no_loader)
        os.remove(os.path.join(no_loader, "loader.js"))
        with Site(no_loader) as site, Site(args.site, host=Host(delays={"/nedor.wasm": 3 * SLOW})) as stalled:
            # (The tab opened last is the one shown, where the style's animation runs; the
            # loader's timer runs in either.)
            opened = time.monotonic()
            slow = browser.open(stalled.url("index.html"), width=200, height=150)
            without = browser.open(site.url("index.html"), width=200, height=150)

            def loaded(page):
                try:
                    return page.evaluate("document.getElementById('status') !== null"
                                         " && document.readyState !== 'loading'")
                except BrowserError:
                    return False  # still between the blank page and the game's
            for page in (without, slow):
                check(wait_until(lambda: loaded(page), 10, 0.05), "the page did not load")
            late = ("(() => { const after = getComputedStyle(document.getElementById('status'), '::after');"
                    " return after.visibility === 'visible' ? after.content : ''; })()")
            check(without.evaluate(late) == "", "loader.js missing: the line says the loader did not run at once")
            check(Game(slow).status() == "Loading nedOr\u2026",
                  "a stalled download: at once the page says %r" % Game(slow).status())

            line = wait_until(lambda: without.evaluate(late), SLOW + 5, 0.5)
            check("its loader did not run" in (line or ""),
                  "loader.js missing: after %d s the page's line adds %r" % (SLOW + 5, line))
            line_fits(without, "loader.js missing")
            print("loader.js missing: after %d s the page says: %s" % (SLOW, line))

            said = wait_until(lambda: Game(slow).status() == SLOW_LINE, opened + SLOW + 5 - time.monotonic(), 0.2)
            check(said, "a stalled download: %.0f s after the page opened it says %r"
                  % (time.monotonic() - opened, Game(slow).status()))
            line_fits(slow, "a stalled download")
            check(("/nedor.wasm", 200) not in stalled.host.answered,
                  "a stalled download: the WebAssembly was answered meanwhile (%s)" % stalled.host.answered)
            print("a stalled download: within %d s the page says: %s" % (SLOW + 5, SLOW_LINE))
            without.close()
            slow.close()


def body(args):
    with Browser() as browser:
        reload_each_time(args, browser)
        twenty_seconds_late(args, browser)
    for flags in sorted({case[2] for case in CASES}):
        with Browser(flags) as browser:
            for case in CASES:
                if case[2] == flags:
                    failing_case(args, browser, *case)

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
