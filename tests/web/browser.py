"""Headless Chromium driven over its DevTools protocol, and the page's server,
for the page's tests. Python's standard library only.

  with Server(folder) as server, Chromium() as browser:
      page = browser.new_page()
      page.open(server.address)
      page.evaluate("document.title")

Chromium talks over a pipe (--remote-debugging-pipe: it reads commands on its
file descriptor 3 and writes answers and events on 4, each a JSON text ended
by a NUL), so no port is opened and nothing but the loopback server is ever
asked for a page. It starts with the flags that keep it off the network
(no background networking, component updates, sync, QUIC), in a new empty
profile, headless, and without its sandbox only when run as root, where
Chromium refuses to start with it."""

import fcntl
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RUN_WEB = os.path.join(ROOT, "scripts", "run-web")

# Generous: what is waited on is an event that comes, or a failure; on two
# busy cores a page with threads can take seconds to start.
TIMEOUT = 60


class BrowserError(Exception):
    pass


def find_chromium():
    for name in (os.environ.get("BREAD_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise BrowserError("no Chromium on PATH (Debian: apt-get install chromium), nor in BREAD_CHROMIUM")


class Server:
    """scripts/run-web serving folder on 127.0.0.1, on a free port."""

    def __init__(self, folder, isolation=True):
        command = [sys.executable, RUN_WEB, "--folder", folder, "--port", "0"]
        if not isolation:
            command.append("--no-isolation")
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address.startswith("http://127.0.0.1:"):
            self.process.kill()
            self.process.wait()
            raise BrowserError(f"run-web printed no address: {self.address!r}")
        self.requests = []  # the request lines, as they come
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.requests.append(line.rstrip("\n"))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(TIMEOUT)
        self.reader.join(TIMEOUT)
        self.process.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()


class Chromium:
    """One headless Chromium with a profile of its own."""

    def __init__(self, *flags, language="ru-RU"):
        self.profile = tempfile.mkdtemp(prefix="bread-chromium-")
        command = [find_chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--disable-default-apps", "--disable-extensions", "--mute-audio",
                   f"--user-data-dir={self.profile}", f"--lang={language}", f"--accept-lang={language}",
                   "--remote-debugging-pipe", *flags]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            command.append("--no-sandbox")
        # Chromium's pipe ends are its descriptors 3 (commands in) and 4
        # (answers out).
        commands_read, self.commands = os.pipe()
        self.answers, answers_write = os.pipe()
        # Above 4: moving them to 3 and 4 in the child closes neither. bash,
        # not sh: dash takes one digit in a redirection, and the caller may
        # hold every descriptor below 10 (a test runner's, a lock's).
        commands_read, answers_write = (self._above_four(commands_read), self._above_four(answers_write))
        # On Linux Chromium takes its language from the environment and
        # leaves --lang to other systems; both are given.
        posix = language.replace("-", "_")
        environment = dict(os.environ, LANGUAGE=posix, LC_ALL=f"{posix}.UTF-8", LANG=f"{posix}.UTF-8")
        self.process = subprocess.Popen(
            ["bash", "-c", f'exec "$0" "$@" 3<&{commands_read} 4>&{answers_write} {commands_read}<&- {answers_write}>&-',
             *command],
            pass_fds=(commands_read, answers_write), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment)
        os.close(commands_read)
        os.close(answers_write)
        self.next_id = 0
        self.lock = threading.Lock()
        self.waiting = {}        # id -> queue for its answer
        self.events = {}         # session ("" for the browser) -> queue of events
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.send("Target.setDiscoverTargets", {"discover": True})

    @staticmethod
    def _above_four(descriptor):
        moved = fcntl.fcntl(descriptor, fcntl.F_DUPFD, 5)
        os.close(descriptor)
        return moved

    # -- the protocol --------------------------------------------------------

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self.answers, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                text, buffer = buffer.split(b"\0", 1)
                message = json.loads(text)
                if "id" in message:
                    with self.lock:
                        answer = self.waiting.pop(message["id"], None)
                    if answer:
                        answer.put(message)
                else:
                    self._events(message.get("sessionId", "")).put(message)
        with self.lock:
            for answer in self.waiting.values():
                answer.put({"error": {"message": "Chromium closed its pipe"}})
            self.waiting.clear()

    def _events(self, session):
        with self.lock:
            return self.events.setdefault(session, queue.Queue())

    def send(self, method, params=None, session="", timeout=TIMEOUT):
        with self.lock:
            self.next_id += 1
            number = self.next_id
            answer = queue.Queue()
            self.waiting[number] = answer
        message = {"id": number, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        try:
            reply = answer.get(timeout=timeout)
        except queue.Empty:
            raise BrowserError(f"{method}: no answer in {timeout} s") from None
        if "error" in reply:
            raise BrowserError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def wait_event(self, method, predicate=lambda params: True, session="", timeout=TIMEOUT, seen=None):
        """The first event named method whose params satisfy predicate; every
        other event goes to seen (a list) when given."""
        events = self._events(session)
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError(f"no {method} in {timeout} s")
            try:
                event = events.get(timeout=left)
            except queue.Empty:
                continue
            if event["method"] == method and predicate(event.get("params", {})):
                return event.get("params", {})
            if seen is not None:
                seen.append(event)

    def next_event(self, session="", timeout=TIMEOUT):
        """The session's next event, whatever it is."""
        try:
            return self._events(session).get(timeout=timeout)
        except queue.Empty:
            raise BrowserError(f"no event in {timeout} s") from None

    def drain(self, session=""):
        """The events that came and were not waited for."""
        events = self._events(session)
        drained = []
        while True:
            try:
                drained.append(events.get_nowait())
            except queue.Empty:
                return drained

    # -- pages ---------------------------------------------------------------

    def new_page(self, width=1024, height=800, scale=1, mobile=False, touch=False):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        for domain in ("Page", "Runtime", "Network", "Log"):
            self.send(f"{domain}.enable", session=session)
        page.set_viewport(width, height, scale, mobile, touch)
        return page

    def close(self):
        if self.process.poll() is None:
            try:
                self.send("Browser.close")
            except BrowserError:
                pass
            try:
                self.process.wait(TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for end in (self.commands, self.answers):
            try:
                os.close(end)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


class Page:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.seen = []  # events that came while waiting for others

    def send(self, method, params=None, timeout=TIMEOUT):
        return self.browser.send(method, params, self.session, timeout)

    def wait_event(self, method, predicate=lambda params: True, timeout=TIMEOUT):
        for index, event in enumerate(self.seen):
            if event["method"] == method and predicate(event.get("params", {})):
                del self.seen[index]
                return event.get("params", {})
        return self.browser.wait_event(method, predicate, self.session, timeout, self.seen)

    def events(self, method):
        """Every event named method so far (kept for later calls too)."""
        self.seen.extend(self.browser.drain(self.session))
        return [event.get("params", {}) for event in self.seen if event["method"] == method]

    def set_viewport(self, width, height, scale=1, mobile=False, touch=False):
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5 if touch else 1})

    def open(self, address):
        """Navigates and waits for the load event."""
        self.seen.extend(self.browser.drain(self.session))
        self.seen = [e for e in self.seen if e["method"] != "Page.loadEventFired"]
        result = self.send("Page.navigate", {"url": address})
        if result.get("errorText"):
            raise BrowserError(f"{address}: {result['errorText']}")
        self.wait_event("Page.loadEventFired")

    def reload(self):
        self.seen.extend(self.browser.drain(self.session))
        self.seen = [e for e in self.seen if e["method"] != "Page.loadEventFired"]
        self.send("Page.reload", {"ignoreCache": False})
        self.wait_event("Page.loadEventFired")

    def evaluate(self, expression, await_promise=True, timeout=TIMEOUT):
        """The expression's value; a promise's, awaited for timeout seconds
        at most (a benchmark's may take minutes)."""
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": await_promise,
                                                 "returnByValue": True, "userGesture": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError(f"{expression[:80]}...: {text}")
        return result["result"].get("value")

    def wait_ready(self):
        """Waits for the page's program to have drawn its window."""
        return self.evaluate("""new Promise((resolve) => {
            if (document.documentElement.dataset.breadReady) return resolve(true);
            document.addEventListener('bread-ready', () => resolve(true), { once: true });
        })""")

    def screenshot(self, path):
        import base64
        data = self.send("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True})["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def center_of(self, element):
        """The middle of the element an expression gives, scrolled into view
        first, in the viewport's CSS pixels."""
        return self.evaluate(f"""(() => {{
            const element = {element};
            element.scrollIntoView({{ block: 'nearest', inline: 'nearest' }});
            const r = element.getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2];
        }})()""")

    def center(self, selector):
        return self.center_of(f"document.querySelector({json.dumps(selector)})")

    def click_at(self, x, y):
        """A click with the mouse, as a user gives it."""
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "buttons": 1 if kind == "mousePressed" else 0, "clickCount": 1})

    def click(self, selector):
        self.click_at(*self.center(selector))

    def tap_at(self, x, y):
        """A touch, as a finger gives it."""
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def tap(self, selector):
        self.tap_at(*self.center(selector))

    def type_text(self, text):
        self.send("Input.insertText", {"text": text})

    KEYS = {"Enter": ("Enter", 13, "\r"), "Escape": ("Escape", 27, ""), "Tab": ("Tab", 9, ""),
            " ": ("Space", 32, " ")}

    def press(self, key):
        """A key pressed and let go: one of KEYS ('Enter', 'Escape', 'Tab', ' ')."""
        code, key_code, text = self.KEYS[key]
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code}
        if text:
            down["text"] = text
        self.send("Input.dispatchKeyEvent", down)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                             "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code})
