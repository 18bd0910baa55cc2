"""A player's first visit, against a floor page, on a slow link with a slow processor.

Each site is served from a host of its own on 127.0.0.1, twice: by a host that compresses
what it sends (gzip -9, every file but the PNGs, to a browser that accepts it) and by one
that does not; and beside them a floor page served the same two ways: one WebGL 2 canvas
cleared once (a page and its script). Both hosts answer as static hosts do: every file to be
asked again before a browser uses what it kept (Cache-Control: no-cache), with an ETag that
names its bytes, so a browser that has them is answered 304 and sent nothing again. Each visit is a first visit in a fresh headless
Chromium (nothing kept), on Chromium's DevTools' emulation of a slow mobile link and
processor, the page and its service worker alike: 1.6 Mbit/s down, 750 kbit/s up, 150 ms
of latency (Network.emulateNetworkConditions) and the processor slowed four times
(Emulation.setCPUThrottlingRate). A round visits every page on both hosts once, in an
order that turns from round to round.

For each page and host: the time from the navigation to the first frame on the canvas
(the game's own mark, window.nedorFirstFrameMs, and the floor's after its clear) and until
the foot line says the game is kept for offline play; the ratios of those times to the
floor's first frame in the same round (which met the same load on the machine); and what the visit asked of the host (its requests and bytes, headers
included, until nothing more was asked for a second and a half), with each path asked for
more than once. Medians of the rounds (of the ratios, each round's), and the range of the
times.

    python3 bench/first_visit.py SITE [SITE ...] [--rounds N]
(scripts/perf.sh visit runs it on build-web/site; give the site of another build beside it
to compare the two.)"""

import argparse
import gzip
import hashlib
import http.server
import os
import statistics
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, BrowserError  # noqa: E402

# Chromium's DevTools' emulation: bytes a second, milliseconds.
LINK = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 750e3 / 8}
CPU_SLOWDOWN = 4
QUIET_S = 1.5    # no request for so long: the visit has asked for all it will
PATIENCE_S = 120  # a visit that has not drawn, or not been kept, by then has failed

TYPES = {".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
         ".webmanifest": "application/manifest+json", ".png": "image/png", ".json": "application/json"}

FLOOR_PAGE = b"""<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>floor</title><link rel="icon" href="data:,"></head>
<body style="margin: 0"><canvas id="canvas" width="600" height="800"></canvas><script src="floor.js"></script></body>
</html>
"""
FLOOR_SCRIPT = b"""const gl = document.getElementById('canvas').getContext('webgl2');
gl.clearColor(0.2, 0.3, 0.5, 1);
gl.clear(gl.COLOR_BUFFER_BIT);
window.nedorFirstFrameMs = performance.now();
"""

# Run before the page's own scripts: the time the foot line first says anything, and what.
WATCH_FOOT_LINE = """(() => {
  const look = () => { const line = document.getElementById('offline');
    if (line && line.textContent && window.nedorFootLineMs === undefined) {
      window.nedorFootLineMs = performance.now(); window.nedorFootLine = line.textContent; } };
  new MutationObserver(look).observe(document, {subtree: true, childList: true, characterData: true});
})()"""
KEPT_WORDS = "Kept for offline play"


class Host:
    """A folder served on 127.0.0.1 at a port of its own, compressed or not; it keeps every
    request's path and the bytes of its answer."""

    def __init__(self, folder, compress):
        self.folder = os.path.abspath(folder)
        self.compress = compress
        self.lock = threading.Lock()
        self.asked = []  # (time, path, bytes sent)
        self.packed = {}
        host = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                host.answer(self)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self.server.server_address[1], path)

    def answer(self, handler):
        path = urllib.parse.unquote(urllib.parse.urlsplit(handler.path).path)
        file = os.path.normpath(os.path.join(self.folder, path.lstrip("/")))
        if os.path.isdir(file):
            file = os.path.join(file, "index.html")
        headers = []
        if not file.startswith(os.path.abspath(self.folder)) or not os.path.isfile(file):
            status, body = 404, b"not found"
            headers.append(("Content-Type", "text/plain"))
        else:
            status = 200
            with open(file, "rb") as f:
                body = f.read()
            kind = TYPES.get(os.path.splitext(file)[1], "application/octet-stream")
            headers += [("Content-Type", kind), ("Cache-Control", "no-cache")]
            packed = False
            if self.compress and kind != "image/png":
                headers.append(("Vary", "Accept-Encoding"))
                if "gzip" in handler.headers.get("Accept-Encoding", ""):
                    if file not in self.packed:
                        self.packed[file] = gzip.compress(body, 9)
                    body = self.packed[file]
                    headers.append(("Content-Encoding", "gzip"))
                    packed = True
            # As static hosts do: each answer names its bytes (ETag), and a browser that
            # has them, asking again with that name, is told so (304) instead of sent them.
            tag = '"%s%s"' % (hashlib.sha256(body).hexdigest()[:16], "-gzip" if packed else "")
            headers.append(("ETag", tag))
            if tag in [name.strip() for name in handler.headers.get("If-None-Match", "").split(",")]:
                status, body = 304, b""
        handler.send_response(status)
        length = [] if status == 304 else [("Content-Length", str(len(body)))]
        for name, value in headers + length:
            handler.send_header(name, value)
        head = sum(len(line) for line in handler._headers_buffer) + 2
        handler.end_headers()
        try:
            handler.wfile.write(body)
        except ConnectionError:
            pass
        with self.lock:
            self.asked.append((time.monotonic(), path, head + len(body)))

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class WorkerEmulation:
    """Every target the browser opens stops at its start until the link's emulation is set
    in it: the page's service worker downloads on the same slow link as the page."""

    def __init__(self, browser):
        self.browser = browser
        self.seen = 0
        self.stop = False
        browser.call("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": True, "flatten": True})
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self):
        while not self.stop:
            events = self.browser.events()
            for event in events[self.seen:]:
                if event.get("method") == "Target.attachedToTarget":
                    session = event["params"]["sessionId"]
                    try:
                        if event["params"]["targetInfo"]["type"] != "page":
                            self.browser.call("Network.enable", {}, session)
                            self.browser.call("Network.emulateNetworkConditions", LINK, session)
                        self.browser.call("Runtime.runIfWaitingForDebugger", {}, session)
                    except BrowserError:
                        pass  # a target gone as soon as it came
            self.seen = len(events)
            time.sleep(0.005)


def visit(url, host, game):
    """One first visit: {first_frame, kept (or None), foot_line, requests, bytes, asked}."""
    with Browser() as browser:
        emulation = WorkerEmulation(browser)
        try:
            target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
            session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
            for method, params in (("Page.enable", {}), ("Runtime.enable", {}), ("Network.enable", {}),
                                   ("Network.setCacheDisabled", {"cacheDisabled": False}),
                                   ("Network.emulateNetworkConditions", LINK),
                                   ("Emulation.setCPUThrottlingRate", {"rate": CPU_SLOWDOWN}),
                                   ("Emulation.setDeviceMetricsOverride",
                                    {"width": 600, "height": 800, "deviceScaleFactor": 1, "mobile": False}),
                                   ("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_FOOT_LINE})):
                browser.call(method, params, session)
            with host.lock:
                host.asked.clear()
            browser.call("Page.navigate", {"url": url}, session)

            def value(expression):
                answer = browser.call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, session)
                return answer.get("result", {}).get("value")

            deadline = time.monotonic() + PATIENCE_S
            first_frame = kept = line = None
            while time.monotonic() < deadline:
                first_frame = value("window.nedorFirstFrameMs")
                line = value("window.nedorFootLine")
                if first_frame is not None and (not game or line is not None):
                    break
                time.sleep(0.05)
            if first_frame is None:
                raise RuntimeError("%s drew no frame within %d s" % (url, PATIENCE_S))
            if game and line is not None and line.startswith(KEPT_WORDS):
                kept = value("window.nedorFootLineMs")
            # Whatever the visit still asks for (icons, the worker's last files), until it
            # has been quiet a while.
            while time.monotonic() < deadline:
                with host.lock:
                    last = host.asked[-1][0] if host.asked else 0
                if time.monotonic() - last > QUIET_S:
                    break
                time.sleep(0.1)
            with host.lock:
                asked = list(host.asked)
        finally:
            emulation.stop = True
    paths = [p for _, p, _ in asked]
    return {"first_frame": first_frame, "kept": kept, "foot_line": line, "requests": len(asked),
            "bytes": sum(b for _, _, b in asked), "paths": paths}


def make_floor(folder):
    with open(os.path.join(folder, "index.html"), "wb") as f:
        f.write(FLOOR_PAGE)
    with open(os.path.join(folder, "floor.js"), "wb") as f:
        f.write(FLOOR_SCRIPT)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("sites", nargs="+", help="built sites (build-web/site)")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="nedor-floor-") as floor:
        make_floor(floor)
        pages = [("floor", floor)] + [(site, site) for site in args.sites]
        hosts = {(name, kind): Host(folder, kind == "gzip") for name, folder in pages for kind in ("gzip", "plain")}
        try:
            visits = {key: [] for key in hosts}
            order = list(hosts)
            for n in range(args.rounds):
                for key in order[n % len(order):] + order[:n % len(order)]:
                    host = hosts[key]
                    visits[key].append(visit(host.url("index.html"), host, key[0] != "floor"))
        finally:
            for host in hosts.values():
                host.close()

    med = statistics.median
    print("A first visit on a 1.6 Mbit/s link, 150 ms of latency, the processor slowed %d times; medians of %d "
          "rounds, each visit in a fresh browser:" % (CPU_SLOWDOWN, args.rounds))
    for kind, title in (("gzip", "a host that compresses (gzip -9)"), ("plain", "a host that does not compress")):
        print("## On %s" % title)
        print("  %-40s %14s %8s %14s %8s %9s %10s   %s" % ("page", "first frame", "/ floor", "kept offline", "/ floor",
                                                            "requests", "bytes", "first frame, kept: the rounds' range"))
        for name, _ in pages:
            runs = visits[(name, kind)]
            first = med(v["first_frame"] for v in runs)
            kept = [v["kept"] for v in runs if v["kept"] is not None]
            kept_ms = med(kept) if kept and len(kept) == len(runs) else None
            # Each round's visit against the same round's floor, which met the same load.
            floors = [v["first_frame"] for v in visits[("floor", kind)]]
            ratio = med(v["first_frame"] / f for v, f in zip(runs, floors))
            kept_ratio = med(v["kept"] / f for v, f in zip(runs, floors)) if kept_ms else None
            firsts = [v["first_frame"] for v in runs]
            spread = "%.0f to %.0f ms" % (min(firsts), max(firsts))
            if kept_ms:
                spread += ", %.0f to %.0f ms" % (min(kept), max(kept))
            print("  %-40s %11.0f ms %8.2f %14s %8s %9d %10d   %s" % (
                name, first, ratio, "%11.0f ms" % kept_ms if kept_ms else "-",
                "%.2f" % kept_ratio if kept_ms else "-", med(v["requests"] for v in runs),
                med(v["bytes"] for v in runs), spread))
            if name != "floor" and len(kept) != len(runs):
                print("    the foot line said: %s" % "; ".join(sorted({str(v["foot_line"]) for v in runs})))
            last = runs[-1]["paths"]
            twice = sorted({p for p in last if last.count(p) > 1})
            if twice:
                print("    asked for more than once: %s" % ", ".join("%s (%d)" % (p, last.count(p)) for p in twice))


if __name__ == "__main__":
    main()
