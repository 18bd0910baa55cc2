"""A display that goes away at any moment of the start ends the game with the game's one
line, "the display went away", and exit code 1: never Xlib's own report, never a crash in
the OpenGL driver blamed on the driver, never a hang. The moment is every request of the
start in turn: the game runs through a display of the test's own in front of the real one
(CuttingProxy), which goes away at the game's Nth request, for every N from the first
request of the first connection to the request that shows the first frame.

    python3 test_display_cut.py PATH_TO_NEDOR
"""

import concurrent.futures
import os
import select
import socket
import struct
import threading
import time

from e2e_lib import Game, check, require_display, run_test

DISPLAY_LOST = "nedor: the display went away (the X server closed the connection)"
ENDS_WITHIN = 10.0  # seconds after the cut
ANSWERS_FOR = 0.2  # seconds the display still answers the requests before the cut
AT_ONCE = 4  # starts side by side


def display_socket(number):
    """The abstract socket an X client tries first for display :number."""
    return "\0/tmp/.X11-unix/X%d" % number


class CuttingProxy:
    """A display of the test's own in front of the real one: it passes every connection's
    bytes both ways and counts the requests clients send over all their connections (the
    set-up of a connection is none). At request `cut_at` it goes away as a display does:
    that request is not passed on, the display's answers to those before it still are for
    a moment, and then every connection is closed and no new one is taken."""

    def __init__(self, real_number, cut_at=None):
        self.real = display_socket(real_number)
        self.cut_at = cut_at
        self.requests = 0
        self.cut = None  # when the cut came, on the monotonic clock
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        for number in range(700, 900):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            try:
                self.listener.bind(display_socket(number))
            except OSError:
                continue
            self.display = ":%d" % number
            break
        else:
            raise RuntimeError("no free display number from :700 to :899")
        self.listener.listen(8)
        self.pairs = {}  # client socket -> [server socket, bytes not yet parsed, set-up done]
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _requests_in(self, state):
        """The whole requests at the start of state's buffer, as bytes to pass on; counts
        them, and stops at the request of the cut."""
        out = b""
        while self.cut is None:
            data = state[1]
            if not state[2]:  # the connection's set-up: byte order, version, authority name and data
                if len(data) < 12:
                    break
                name, key = struct.unpack(("<" if data[:1] == b"l" else ">") + "HH", data[6:10])
                size = 12 + (name + 3) // 4 * 4 + (key + 3) // 4 * 4
                state[2] = True
            else:
                if len(data) < 4:
                    break
                size = struct.unpack("<H", data[2:4])[0] * 4
                if size == 0:  # BIG-REQUESTS: the length follows
                    if len(data) < 8:
                        break
                    size = struct.unpack("<I", data[4:8])[0] * 4
                if len(data) < size:
                    break
                with self.lock:
                    self.requests += 1
                    if self.requests == self.cut_at:
                        self.cut = time.monotonic()
                        break
            out += data[:size]
            state[1] = data[size:]
        return out

    def _run(self):
        while True:
            if self.cut is not None and time.monotonic() > self.cut + ANSWERS_FOR:
                break
            watched = [self.listener] + list(self.pairs) + [pair[0] for pair in self.pairs.values()]
            ready, _, _ = select.select(watched, [], [], 0.02)
            for sock in ready:
                if sock is self.listener:
                    client, _ = self.listener.accept()
                    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    server.connect(self.real)
                    self.pairs[client] = [server, b"", False]
                    continue
                client = sock if sock in self.pairs else next(c for c, p in self.pairs.items() if p[0] is sock)
                if client not in self.pairs:
                    continue
                state = self.pairs[client]
                try:
                    data = sock.recv(65536)
                except OSError:  # reset by the game's end
                    data = b""
                if not data:
                    self._close(client)
                elif sock is client:
                    if self.cut is None:
                        state[1] += data
                        client_bytes = self._requests_in(state)
                        if client_bytes:
                            try:
                                state[0].sendall(client_bytes)
                            except OSError:
                                self._close(client)
                else:
                    try:
                        client.sendall(data)
                    except OSError:
                        self._close(client)
        self.close()

    def _close(self, client):
        server = self.pairs.pop(client)[0]
        for sock in (client, server):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()

    def close(self):
        for client in list(self.pairs):
            self._close(client)
        self.listener.close()


def real_number():
    display = os.environ["DISPLAY"]
    return int(display.split(":")[1].split(".")[0])


def requests_to_first_frame(nedor):
    """How many requests the game makes until its first frame shows."""
    proxy = CuttingProxy(real_number())
    try:
        with Game(nedor, env=dict(os.environ, DISPLAY=proxy.display)) as game:
            game.find_window()
            game.wait_drawn()
            return proxy.requests
    finally:
        proxy.cut_at = 0
        proxy.cut = time.monotonic()
        proxy.thread.join(5)


def cut_start(nedor, cut_at):
    """The game started on a display that goes away at its request `cut_at`; None when it
    ended as it must, else what was wrong."""
    proxy = CuttingProxy(real_number(), cut_at)
    try:
        with Game(nedor, env=dict(os.environ, DISPLAY=proxy.display)) as game:
            deadline = time.monotonic() + 60
            while proxy.cut is None and game.proc.poll() is None and time.monotonic() < deadline:
                time.sleep(0.01)
            if proxy.cut is None:
                return "request %d: the game %s before it" % (
                    cut_at, "ended with %s, saying %r," % (game.proc.returncode, game.stderr_text())
                    if game.proc.poll() is not None else "made no such request within 60 s")
            code = game.wait_exit(ENDS_WITHIN)
            lines = game.stderr_text().splitlines()
            if code != 1 or lines != [DISPLAY_LOST]:
                return "request %d: ended with %s saying %r" % (cut_at, code, lines)
            return None
    finally:
        proxy.thread.join(5)


def body(nedor):
    require_display()
    last = requests_to_first_frame(nedor)
    check(last > 50, "the game showed its first frame after %d requests: the proxy saw too few" % last)
    with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
        wrong = [w for w in pool.map(lambda n: cut_start(nedor, n), range(1, last + 1)) if w is not None]
    check(not wrong, "%d of %d cuts ended wrongly: %s" % (len(wrong), last, "; ".join(wrong)))
    print("a display gone at each of the %d requests up to the first frame: the display's line and exit code 1"
          % last)


if __name__ == "__main__":
    run_test(body)
