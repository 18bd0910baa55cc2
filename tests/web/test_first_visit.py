"""What a first visit asks for, and when, until the game is kept for offline play:

- the game's files are asked for from the page's start, before its loader has come: with
  the loader a second late, the program and the WebAssembly are asked for meanwhile, so a
  slow link waits for one round of downloads, not two;
- the code comes once: the worker keeps what the page already downloaded (each of the
  program, the WebAssembly, the loader and the style answered in full once); no icon is
  answered in full more than once, nor asked for more than twice;
- the page's own icon (a tab's) is small, 32 pixels;
- every icon of the site is its source icon optimised without loss: the same picture (every
  pixel's coverage, and its colour wherever it shows) in fewer bytes."""

import os
import time

from web_lib import SOURCE, OFFLINE_LINE, Browser, Host, Site, check, kept_whole, plays, png_rgba, run_test, worker_files

KEPT_LINE = "Kept for offline play: nedOr now plays without a network."
LATE = 1.0  # seconds the loader takes to come
CODE = ("/nedor.js", "/nedor.wasm", "/loader.js", "/nedor.css")


def same_picture(a, b):
    """Whether two RGBA pictures show the same: each pixel's alpha, and its colour where the
    alpha is not 0 (a fully transparent pixel's colour shows nowhere)."""
    if len(a) != len(b):
        return False
    for i in range(0, len(a), 4):
        if a[i + 3] != b[i + 3] or (a[i + 3] and a[i:i + 3] != b[i:i + 3]):
            return False
    return True


def icons_optimised(args):
    source = os.path.join(SOURCE, "assets", "icons", "web")
    names = sorted(os.listdir(source))
    check(sorted(os.listdir(os.path.join(args.site, "icons"))) == names,
          "the site's icons are %s, not %s" % (sorted(os.listdir(os.path.join(args.site, "icons"))), names))
    before = after = 0
    for name in names:
        with open(os.path.join(source, name), "rb") as f:
            original = f.read()
        with open(os.path.join(args.site, "icons", name), "rb") as f:
            served = f.read()
        w0, h0, p0 = png_rgba(original)
        w1, h1, p1 = png_rgba(served)
        check((w0, h0) == (w1, h1) and same_picture(p0, p1), "the site's %s is not the picture of its source" % name)
        check(len(served) < len(original), "the site's %s (%d bytes) is no smaller than its source (%d bytes)"
              % (name, len(served), len(original)))
        before += len(original)
        after += len(served)
    print("the site's %d icons: the same pictures in %d bytes, their sources %d" % (len(names), after, before))


def first_visit(args):
    host = Host(delays={"/loader.js": LATE})
    with Site(args.site, host=host) as site, Browser() as browser:
        page = browser.open(site.url(""))
        plays(page, "a first visit")
        line = page.evaluate(OFFLINE_LINE)
        check(line == KEPT_LINE, "a first visit: the foot line says %r" % line)
        kept_whole(page, args.site, site.url(), "a first visit")
        time.sleep(2)  # anything the worker or the browser still asks for

        # The program and the WebAssembly, asked for before the loader came.
        asked = {path: t for kind, path, _, t in reversed(host.timeline) if kind == "asked"}
        came = next(t for kind, path, status, t in host.timeline if kind == "answered" and path == "/loader.js")
        for path in ("/nedor.js", "/nedor.wasm"):
            check(path in asked and asked[path] < came,
                  "%s was asked for %s the loader came, not from the page's start: %s"
                  % (path, "%.2f s after" % (asked[path] - came) if path in asked else "never, before or after",
                     host.requests))
        # Each file of the code in full once, no icon more than twice.
        for path in CODE:
            full = host.answered.count((path, 200))
            check(full == 1, "%s was answered in full %d times in a first visit: %s" % (path, full, host.answered))
        icons = sorted(set(path for path in host.requests if path.startswith("/icons/")))
        for path in icons:
            check(host.requests.count(path) <= 2 and host.answered.count((path, 200)) <= 1,
                  "%s was asked for %d times in a first visit, answered in full %d times: %s"
                  % (path, host.requests.count(path), host.answered.count((path, 200)), host.answered))
        print("a first visit: the program and the WebAssembly asked for before the loader came; %d requests: %s"
              % (len(host.requests), " ".join(host.requests)))

        favicon = page.evaluate(
            "fetch(document.querySelector('link[rel=icon]').href).then(r => r.blob()).then(createImageBitmap)"
            ".then(b => [b.width, b.height])")
        check(favicon == [32, 32], "the page's own icon is %s pixels, not 32 x 32" % favicon)
        check(page.errors() == [], "a first visit reported errors: %s" % page.errors())


def body(args):
    check(worker_files(args.site), "the site's worker keeps no files")
    icons_optimised(args)
    first_visit(args)


if __name__ == "__main__":
    run_test(body)
