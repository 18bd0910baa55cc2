"""Headless Chromium driven over the Chrome DevTools Protocol, for the web tests.

The protocol runs over a pipe (--remote-debugging-pipe: commands go in on the browser's
file descriptor 3, answers and events come out on 4, each message JSON ended by a NUL),
so no port is opened and nothing beyond the standard library is needed. A Site serves a
folder on 127.0.0.1 at a free port. WebGL 2 comes from SwiftShader, the software renderer
Chromium carries.

    with Site(folder) as site, Browser() as browser:
        page = browser.open(site.url("index.html"), width=600, height=800)
        page.evaluate("document.title")
"""

import base64
import functools
import gzip
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_lib import wait_until  # noqa: E402 (one wait for every test)

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"

FLAGS = [
    "--headless", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-extensions", "--disable-default-apps", "--mute-audio",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows", "--hide-scrollbars",
]


class BrowserError(Exception):
    pass


class Host:
    """What a host does beyond serving the folder's files as they are, as real static hosts
    do: `redirects` maps a path to the path it answers "308 Permanent Redirect" with;
    `aliases` maps a path to the path whose file it serves without a redirect (a host that
    serves a folder's page at the folder's address without its slash); `rewrite(path,
    data)` gives the bytes served for a file (a host that adds a script to every page, or
    recompresses an image; it may change while the site is served); the paths in `cut`
    have their body stop halfway, the connection closed, after a header that promised all
    of it; `compress` gzips every answer but an image for a browser that takes gzip, as
    most static hosts do; the paths in `delays` are answered that many seconds late; `headers` are sent
    with every answer (a security policy), or, a function, are what it gives for the
    answer's path (a host that caches some files and not others); and `types` give the
    content type of single paths. `requests` lists every path asked for, in order,
    `answered` each answer's path and status, `timeline` both as they came, each with its
    time (("asked", path, None, seconds) or ("answered", path, status, seconds)), and
    `page_loads` the paths of the page loads among the requests (a browser's navigations,
    not a script's or a worker's fetches)."""

    def __init__(self, redirects=None, rewrite=None, cut=(), aliases=None, delays=None, headers=None, types=None,
                 compress=False):
        self.compress = compress
        self.redirects = dict(redirects or {})
        self.aliases = dict(aliases or {})
        self.rewrite = rewrite
        self.cut = set(cut)
        self.delays = dict(delays or {})
        self.headers = headers if callable(headers) else dict(headers or {})
        self.types = dict(types or {})
        self.requests = []
        self.answered = []
        self.timeline = []
        self.page_loads = []

    def headers_for(self, path):
        return self.headers(path) if callable(self.headers) else self.headers


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}
    host = Host()

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        self.server.connections.add(self.connection)

    def finish(self):
        try:
            super().finish()
        finally:
            self.server.connections.discard(self.connection)

    def send_response(self, code, message=None):
        path = urllib.parse.urlsplit(self.path).path
        self.host.answered.append((path, code))
        self.host.timeline.append(("answered", path, code, time.monotonic()))
        super().send_response(code, message)

    def end_headers(self):
        for name, value in self.host.headers_for(urllib.parse.urlsplit(self.path).path).items():
            self.send_header(name, value)
        super().end_headers()

    def guess_type(self, path):
        served = urllib.parse.urlsplit(self.path).path
        return self.host.types.get(served) or super().guess_type(path)

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        self.host.requests.append(path)
        self.host.timeline.append(("asked", path, None, time.monotonic()))
        if self.headers.get("Sec-Fetch-Mode") == "navigate":
            self.host.page_loads.append(path)
        if path in self.host.delays:
            time.sleep(self.host.delays[path])
        if path in self.host.aliases:
            self.path = self.host.aliases[path]
            path = self.path
        if path in self.host.redirects:
            self.send_response(308)
            self.send_header("Location", self.host.redirects[path])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        packs = self.host.compress and "gzip" in self.headers.get("Accept-Encoding", "") and not path.endswith(".png")
        if not self.host.rewrite and path not in self.host.cut and not packs:
            return super().do_GET()
        file = self.translate_path(self.path)
        if os.path.isdir(file):
            if not path.endswith("/"):
                return super().do_GET()
            file = os.path.join(file, "index.html")
        try:
            with open(file, "rb") as f:
                data = f.read()
        except OSError:
            return self.send_error(404)
        if self.host.rewrite:
            data = self.host.rewrite(path, data)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(file))
        if packs:
            data = gzip.compress(data, 9, mtime=0)
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if path in self.host.cut:
            self.wfile.write(data[:len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.wfile.write(data)


class _Server(http.server.ThreadingHTTPServer):
    def __init__(self, *args, **kwargs):
        self.connections = set()  # the open connections, for a host that goes away
        super().__init__(*args, **kwargs)

    def handle_error(self, request, client_address):
        # A browser that hangs up on an answer it no longer wants is no error of the site's.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Site:
    """A static folder served on 127.0.0.1 at `port`, or at one the system picks; `types`
    maps file extensions to the content types served for them, in place of the usual ones;
    `host` (a Host) says what the host does beyond serving the files."""

    def __init__(self, folder, types=None, port=0, host=None):
        members = {"host": host or Host()}
        if types:
            members["extensions_map"] = {**_QuietHandler.extensions_map, **types}
        handler_class = type("_SiteHandler", (_QuietHandler,), members)
        handler = functools.partial(handler_class, directory=folder)
        self.server = _Server(("127.0.0.1", port), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.host = members["host"]

    @property
    def port(self):
        return self.server.server_address[1]

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()

    def go_away(self):
        """The host stops and every connection it had open is cut, an answer on its way
        included: stopping to listen is not enough, for that answer would still arrive."""
        self.__exit__(None, None, None)
        for connection in list(self.server.connections):
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            connection.close()


class Browser:
    """Chromium, headless; or, `headed`, in a window filling the X server's screen from its
    top-left corner with no browser controls (kiosk), where input from the X server
    reaches the browser itself as well as the page. `preferences` are the profile's
    settings, as a player's browser keeps them (its Preferences file)."""

    def __init__(self, extra_flags=(), headed=False, preferences=None):
        flags = FLAGS
        if headed:
            if not os.environ.get("DISPLAY"):
                raise BrowserError("a browser in a window needs an X server in DISPLAY")
            flags = [f for f in FLAGS if f != "--headless"] + ["--kiosk", "--window-position=0,0"]
        self.profile = tempfile.mkdtemp(prefix="nedor-chromium-")
        if preferences:
            os.makedirs(os.path.join(self.profile, "Default"))
            with open(os.path.join(self.profile, "Default", "Preferences"), "w") as f:
                json.dump(preferences, f)
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def give_pipes():
            # The browser reads commands on 3 and writes on 4: move the ends there.
            r, w = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.proc = subprocess.Popen(
            [CHROMIUM, *flags, *extra_flags, "--user-data-dir=" + self.profile, "--remote-debugging-pipe",
             "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            preexec_fn=give_pipes, pass_fds=(3, 4), start_new_session=True)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next_id = 0
        self._lock = threading.Condition()
        self._answers = {}
        self._events = []
        self._closed = False
        self._stderr = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_stderr, daemon=True).start()
        self.version = self.call("Browser.getVersion")["product"]

    def _read_stderr(self):
        for line in self.proc.stderr:
            self._stderr.append(line.decode(errors="replace").rstrip())

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 20)
            except OSError:
                chunk = b""
            if not chunk:
                break
            pending += chunk
            while b"\0" in pending:
                message, pending = pending.split(b"\0", 1)
                data = json.loads(message)
                with self._lock:
                    if "id" in data:
                        self._answers[data["id"]] = data
                    else:
                        self._events.append(data)
                    self._lock.notify_all()
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def call(self, method, params=None, session=None, timeout=60):
        with self._lock:
            self._next_id += 1
            number = self._next_id
        message = {"id": number, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while number not in self._answers:
                left = deadline - time.monotonic()
                if self._closed or left <= 0:
                    raise BrowserError("%s: no answer from the browser%s (stderr: %s)" % (
                        method, " (it has gone)" if self._closed else "", " | ".join(self._stderr[-5:])))
                self._lock.wait(left)
            answer = self._answers.pop(number)
        if "error" in answer:
            raise BrowserError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def events(self, session=None):
        with self._lock:
            return [e for e in self._events if session is None or e.get("sessionId") == session]

    def open(self, url, width=600, height=800, scale=1.0, mobile=False, scripts=(), domains=()):
        """A new tab at `url`; `scripts` run in every document it loads before the
        document's own; `domains` are protocol domains enabled beside Page, Runtime and
        Log before it loads (Network, to see its requests)."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session, target)
        for domain in ("Page", "Runtime", "Log", *domains):
            page.call(domain + ".enable")
        for script in scripts:
            page.call("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        page.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        page.call("Page.navigate", {"url": url})
        return page

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        try:
            self.call("Browser.close", timeout=10)
        except BrowserError:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, 9)
            self.proc.wait()
        os.close(self._to_browser)
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target

    def close(self):
        self.browser.call("Target.closeTarget", {"targetId": self.target})

    def call(self, method, params=None, timeout=60):
        return self.browser.call(method, params, self.session, timeout)

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError("%s: %s" % (expression, details.get("exception", {}).get("description",
                                                                                      details.get("text"))))
        return result["result"].get("value")

    def errors(self):
        """Every error the page reported: console errors, uncaught exceptions, log errors."""
        found = []
        for e in self.browser.events(self.session):
            method, params = e["method"], e.get("params", {})
            if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
                found.append("console: " + " ".join(str(a.get("value", a.get("description")))
                                                    for a in params.get("args", [])))
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                found.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
            elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
                found.append("log: " + params["entry"].get("text", ""))
        return found

    def wait_for(self, expression, seconds=30, interval=0.1):
        """Waits until the expression is truthy; returns its last value."""
        return wait_until(lambda: self.evaluate(expression), seconds, interval)

    def click(self, x, y, button="left"):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button, "clickCount": 1})

    def tap(self, x, y):
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot_png(self, clip=None):
        """The page as shown, or the box `clip` of it (left, top, width, height, CSS pixels)."""
        params = {"format": "png"}
        if clip:
            left, top, width, height = clip
            params["clip"] = {"x": left, "y": top, "width": width, "height": height, "scale": 1}
        return base64.b64decode(self.call("Page.captureScreenshot", params)["data"])
