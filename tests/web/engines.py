"""The page's two other browser engines, driven as browser.py drives Chromium: Firefox over
WebDriver BiDi (its own WebSocket, --remote-debugging-port; Debian's python3-websocket is
the client) and WebKitGTK through its WebKitWebDriver (WebDriver over HTTP; Debian's
python3-selenium is the client). Each opens a page that answers as browser.py's Page
does where web_lib's Game needs it: evaluate, click, tap, errors, wait_for and
screenshot_png.

Both run in a window on the X server in DISPLAY (tests/own_display.sh gives a test one):
there Mesa's llvmpipe gives them WebGL 2. Firefox's headless mode finds no GL driver for
WebGL here ("Exhausted GL driver options"), and WebKitGTK's browser needs a display.

    with Site(folder, host=WATCHED) as site, open_engine("firefox") as browser:
        page = browser.open(site.url("index.html"))
        page.evaluate("document.title")
"""

import base64
import glob
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import zlib

from browser import BrowserError, Host
from e2e_lib import wait_until

# What the tests' host adds at the top of the page, before any script of its own: the
# tests' record of every step (as web_lib.RECORDING is in Chromium, where the protocol
# runs a script before a document's own; WebDriver has no such thing), a list of every
# error the page reports, which WebKit's driver gives no other way, and the kind of the
# last pointer pressed (mouse, touch).
WATCH = b"""<script>
window.nedorTestRecord = true;
window.nedorPageErrors = [];
addEventListener('pointerdown', (e) => { window.nedorLastPointer = e.pointerType; }, true);
addEventListener('error', (e) => nedorPageErrors.push('exception: ' + e.message));
addEventListener('unhandledrejection', (e) => nedorPageErrors.push('rejection: ' + e.reason));
console.error = ((error) => (...args) => { nedorPageErrors.push('console: ' + args.join(' ')); error(...args); })(
  console.error.bind(console));
</script>"""


def watched_host():
    """A host that serves the site as it is but for the watch at the top of its pages."""
    def rewrite(path, data):
        if path.endswith("/") or path.endswith(".html"):
            return data.replace(b"<head>", b"<head>" + WATCH, 1)
        return data
    return Host(rewrite=rewrite)


# Evaluates an expression, awaiting a promise, and hands its value back as JSON.
_AS_JSON = "Promise.resolve(%s).then((value) => JSON.stringify(value))"
ERRORS = "window.nedorPageErrors || ['the page holds no list of errors: it is not the page watched_host() served']"


class _Page:
    """What both engines' pages share: the waits and the page's errors."""

    def wait_for(self, expression, seconds=30, interval=0.1):
        """Waits until the expression is truthy; returns its last value."""
        return wait_until(lambda: self.evaluate(expression), seconds, interval)

    def errors(self):
        """Every error the page reported since it loaded: console errors, uncaught
        exceptions and rejections."""
        return self.evaluate(ERRORS)

    def click(self, x, y):
        self._press("mouse", x, y)

    def tap(self, x, y):
        self._press("touch", x, y)


class Firefox:
    """Firefox ESR in a window of the X server, driven over WebDriver BiDi; or, `headless`,
    in Firefox's headless mode with no X server, where it finds no GL driver for WebGL."""

    def __init__(self, headless=False):
        if not headless and not os.environ.get("DISPLAY"):
            raise BrowserError("Firefox needs an X server in DISPLAY for WebGL")
        import websocket  # Debian's python3-websocket
        self.profile = tempfile.mkdtemp(prefix="nedor-firefox-")
        environment = dict(os.environ)
        if headless:
            environment.pop("DISPLAY", None)
        self.proc = subprocess.Popen(
            [shutil.which("firefox-esr") or "firefox-esr", *(["--headless"] if headless else []), "--no-remote",
             "--profile", self.profile, "--remote-debugging-port=0", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True,
            env=environment)
        self._stderr = []
        self._socket = None
        try:
            self._connect(websocket)
        except BaseException:
            self.close()
            raise

    def _connect(self, websocket):
        address = None
        for line in self.proc.stderr:  # until Firefox names its address, or ends
            line = line.decode(errors="replace").rstrip()
            self._stderr.append(line)
            found = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if found:
                address = found.group(1)
                break
        if address is None:
            raise BrowserError("Firefox named no WebDriver BiDi address: %s" % " | ".join(self._stderr[-5:]))
        threading.Thread(target=self._read_stderr, daemon=True).start()
        self._next_id = 0
        self._lock = threading.Condition()
        self._answers = {}
        self._closed = False
        # The remote agent refuses a connection that names an origin, as a page's would.
        self._socket = websocket.create_connection(address + "/session", suppress_origin=True, timeout=None)
        threading.Thread(target=self._read, daemon=True).start()
        capabilities = self.call("session.new", {"capabilities": {}})["capabilities"]
        self.version = "Firefox %s" % capabilities["browserVersion"]

    def _read_stderr(self):
        for line in self.proc.stderr:
            self._stderr.append(line.decode(errors="replace").rstrip())

    def _read(self):
        while True:
            try:
                message = self._socket.recv()
            except Exception:
                break
            if not message:
                break
            data = json.loads(message)
            if "id" in data:
                with self._lock:
                    self._answers[data["id"]] = data
                    self._lock.notify_all()
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def call(self, method, params=None, timeout=60):
        with self._lock:
            self._next_id += 1
            number = self._next_id
        self._socket.send(json.dumps({"id": number, "method": method, "params": params or {}}))
        deadline = time.monotonic() + timeout
        with self._lock:
            while number not in self._answers:
                left = deadline - time.monotonic()
                if self._closed or left <= 0:
                    raise BrowserError("%s: no answer from Firefox%s (stderr: %s)" % (
                        method, " (it has gone)" if self._closed else "", " | ".join(self._stderr[-5:])))
                self._lock.wait(left)
            answer = self._answers.pop(number)
        if answer.get("type") == "error":
            raise BrowserError("%s: %s: %s" % (method, answer.get("error"), answer.get("message")))
        return answer.get("result", {})

    def open(self, url, width=600, height=800):
        context = self.call("browsingContext.getTree", {"maxDepth": 0})["contexts"][0]["context"]
        page = FirefoxPage(self, context)
        self.call("browsingContext.setViewport", {"context": context, "viewport": {"width": width, "height": height}})
        self.call("browsingContext.navigate", {"context": context, "url": url, "wait": "complete"})
        return page

    def close(self):
        if self._socket is not None:
            try:
                self.call("browser.close", timeout=10)
            except BrowserError:
                pass
            self._socket.close()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, 9)
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class FirefoxPage(_Page):
    def __init__(self, browser, context):
        self.browser = browser
        self.context = context

    def evaluate(self, expression, timeout=60):
        result = self.browser.call("script.evaluate", {
            "expression": _AS_JSON % expression, "target": {"context": self.context}, "awaitPromise": True,
            "resultOwnership": "none"}, timeout)
        if result.get("type") == "exception":
            raise BrowserError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        value = result["result"]
        return json.loads(value["value"]) if value.get("type") == "string" else None

    def _press(self, kind, x, y):
        self.browser.call("input.performActions", {"context": self.context, "actions": [{
            "type": "pointer", "id": kind, "parameters": {"pointerType": kind},
            "actions": [{"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport"},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}]})
        self.browser.call("input.releaseActions", {"context": self.context})

    def reload(self):
        try:
            self.browser.call("browsingContext.reload", {"context": self.context, "wait": "complete"})
        except BrowserError as error:
            # A reload nothing answered (the host gone, nothing kept): the browser's own
            # error page is shown, and the checks that follow say what it lacks.
            print("the reload failed: %s" % error)

    def screenshot_png(self, clip=None):
        params = {"context": self.context}
        if clip:
            left, top, width, height = clip
            params["clip"] = {"type": "box", "x": left, "y": top, "width": width, "height": height}
        return base64.b64decode(self.browser.call("browsingContext.captureScreenshot", params)["data"])


def _mini_browser():
    """WebKitGTK's own small browser, which its WebKitWebDriver drives."""
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser"))
    if not found:
        raise BrowserError("WebKitGTK's MiniBrowser is not installed (libwebkit2gtk-4.1-0)")
    return found[0]


class WebKit:
    """WebKitGTK's MiniBrowser in a window of the X server, driven by WebKitWebDriver."""

    def __init__(self):
        if not os.environ.get("DISPLAY"):
            raise BrowserError("WebKitGTK needs an X server in DISPLAY")
        from selenium.webdriver.remote.webdriver import WebDriver  # Debian's python3-selenium
        from selenium.webdriver.webkitgtk.options import Options
        from selenium.webdriver.webkitgtk.service import Service
        options = Options()
        options.binary_location = _mini_browser()
        options.add_argument("--automation")
        self.service = Service(shutil.which("WebKitWebDriver") or "WebKitWebDriver")
        self.service.start()
        try:
            self.driver = WebDriver(command_executor=self.service.service_url, options=options)
        except Exception as error:
            self.service.stop()
            raise BrowserError("WebKitWebDriver did not start a session: %s" % error)
        self.version = "WebKitGTK %s" % self.driver.capabilities.get("browserVersion")

    def open(self, url, width=600, height=800):
        page = WebKitPage(self.driver)
        page.set_viewport(width, height)
        self.driver.get(url)
        return page

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.service.stop()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# A touch on the page's pixel (x, y), as a touch screen gives it: WebKitGTK's driver has no
# touch input (its touch actions arrive as the mouse), so the page is handed the pointer
# events of a finger, at the element under that pixel.
TOUCH = """((x, y) => {
  const target = document.elementFromPoint(x, y);
  for (const type of ['pointerdown', 'pointerup'])
    target.dispatchEvent(new PointerEvent(type, {bubbles: true, cancelable: true, composed: true, pointerId: 2,
                                                 pointerType: 'touch', isPrimary: true, button: 0,
                                                 buttons: type === 'pointerdown' ? 1 : 0, clientX: x, clientY: y}));
})(%d, %d)"""


class WebKitPage(_Page):
    def __init__(self, driver):
        self.driver = driver

    def evaluate(self, expression, timeout=60):
        from selenium.common.exceptions import WebDriverException
        self.driver.set_script_timeout(timeout)
        try:
            value = self.driver.execute_script("return " + _AS_JSON % expression)
        except WebDriverException as error:
            raise BrowserError("%s: %s" % (expression, error.msg))
        return json.loads(value) if isinstance(value, str) else None

    def set_viewport(self, width, height):
        """Sizes the window so that its page is `width` x `height` CSS pixels."""
        inner = lambda: self.driver.execute_script("return [window.innerWidth, window.innerHeight]")
        for _ in range(3):
            w, h = inner()
            if (w, h) == (width, height):
                return
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + width - w, outer["height"] + height - h)

    def _press(self, kind, x, y):
        from selenium.webdriver.common.actions import interaction
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        from selenium.webdriver.common.actions.pointer_input import PointerInput
        if kind == "touch":
            self.evaluate(TOUCH % (round(x), round(y)))
            return
        actions = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_MOUSE, kind))
        actions.pointer_action.move_to_location(round(x), round(y)).pointer_down().pointer_up()
        actions.perform()

    def reload(self):
        self.driver.refresh()

    def screenshot_png(self, clip=None):
        shot = self.driver.get_screenshot_as_png()
        if not clip:
            return shot
        from web_lib import png_pixels
        width, _, rgb = png_pixels(shot)
        left, top, w, h = (round(v) for v in clip)
        rows = [rgb[((top + y) * width + left) * 3:((top + y) * width + left + w) * 3] for y in range(h)]
        return _png(w, h, rows)


def _png(width, height, rows):
    """An 8-bit RGB PNG of `rows` (three bytes a pixel)."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


ENGINES = {"firefox": Firefox, "webkit": WebKit}
