#!/usr/bin/env python3
"""The page and the program's own window in it (the form library's web
backend) in headless Chromium, served on loopback by scripts/run-web:

  page_test.py SITE OUTPUT [unittest arguments]

SITE is the page's folder as the build made it (it is copied first, since
some tests change their copy); screenshots go to OUTPUT. What the window
must do comes from the tables every backend's window test reads: where each
control lies from ui/Unit1.ui (read here by a reader of this test's own),
the solves, the error box and the gate from tests/support/window-behaviour.txt,
what a screen reader hears from tests/support/accessible-names.txt. Each test
that needs a browser of its own (offline, a new version, another language)
starts one with an empty profile. Every wait is for an event of the page."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import ROOT, Chromium, Server  # noqa: E402

SITE = OUTPUT = None

POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
          "font-src 'self'; connect-src 'self'; worker-src 'self'; manifest-src 'self'; object-src 'none'; "
          "base-uri 'none'; form-action 'none'")

# What the user types that looks like markup; it must show as typed.
MARKUP = '<img src=x onerror="window.breadInjected=1"><b>5</b>'

AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core", "axe.min.js")

# The window's frame, which the page leaves out of the stored outer bounds.
FRAME_WIDTH, FRAME_HEIGHT = 16, 39


# ---- the tables --------------------------------------------------------------

class TStoredControl:
    def __init__(self, widget):
        self.name = widget.get("name")
        self.cls = widget.get("class")
        rect = widget.find("./property[@name='geometry']/rect")
        self.bounds = tuple(int(rect.find(side).text) for side in ("x", "y", "width", "height"))
        text = widget.find("./property[@name='text']/string")
        self.text = text.text or "" if text is not None else ""
        buddy = widget.find("./property[@name='buddy']/cstring")
        self.buddy = buddy.text if buddy is not None else None
        self.lines = [line.text or "" for line in widget.findall("./property[@name='Lines']/stringlist/string")]


def stored_layout():
    """ui/Unit1.ui: the form's bounds, its controls in order, its tab stops."""
    root = ElementTree.parse(os.path.join(ROOT, "ui", "Unit1.ui")).getroot()
    form = root.find("widget")
    rect = form.find("./property[@name='geometry']/rect")
    bounds = tuple(int(rect.find(side).text) for side in ("x", "y", "width", "height"))
    controls = [TStoredControl(widget) for widget in form.findall("widget")]
    tab_stops = [stop.text for stop in root.findall("./tabstops/tabstop")]
    return bounds, controls, tab_stops


def quoted(field):
    """The texts of a field of window-behaviour.txt: "a" "b" ..."""
    return [json.loads('"' + text + '"') for text in re.findall(r'"((?:[^"\\]|\\.)*)"', field)]


def behaviour():
    table = {"solves": [], "gates": []}
    with open(os.path.join(ROOT, "tests", "support", "window-behaviour.txt"), encoding="utf-8") as file:
        for line in file:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.split(" | ")]
            kind = fields[0]
            if kind == "solve":
                shown = fields[3]
                table["solves"].append({"name": fields[1], "typed": quoted(fields[2]),
                                        "shown": shown if shown in ("-", "cleared") else quoted(shown),
                                        "box": None if fields[4] == "-" else quoted(fields[4])[0]})
            elif kind == "gate":
                table["gates"].append((fields[1], fields[2]))
            elif kind in ("separator", "title"):
                table[kind] = quoted(fields[1])[0]
            elif kind == "box":
                table["box"] = (fields[1], quoted(fields[2]))
            elif kind in ("tab-order", "writes"):
                table[kind] = fields[1].split()
            elif kind != "control":
                raise AssertionError(f"window-behaviour.txt: a line of no known kind: {line}")
    return table


def heard_name(node, nodes):
    """What a screen reader reads as the node's name: a label's is its text."""
    name = node.get("name", {}).get("value") or ""
    if name or node["role"]["value"] != "LabelText":
        return name
    by_id = {n["nodeId"]: n for n in nodes}
    return "".join(by_id[child].get("name", {}).get("value") or "" for child in node.get("childIds", [])
                   if by_id[child]["role"]["value"] == "StaticText")


def accessible_names():
    rows = []
    with open(os.path.join(ROOT, "tests", "support", "accessible-names.txt"), encoding="utf-8") as file:
        for line in file:
            if line.strip() and not line.startswith("#"):
                name, role, heard, description, labelled_by = [field.strip() for field in line.split("|")]
                rows.append({"control": name, "role": role, "name": heard,
                             "description": None if description == "-" else description,
                             "labelled_by": None if labelled_by == "-" else labelled_by})
    return rows


FORM_BOUNDS, CONTROLS, TAB_STOPS = stored_layout()
NAMES = [control.name for control in CONTROLS]
BEHAVIOUR = behaviour()
# The task's fields in the order of the table's TYPED and SHOWN, as entries and labels.
TASK_ENTRIES = ["Edit3", "Edit4", "Edit2", "Edit1", "Edit5", "Edit6", "Edit7", "Edit8"]
ANSWER_LABELS = ["Label7", "Label8", "Label9", "Label10", "Label6"]
# The long solve of the window tests (tests/ui/window/LongSolveTest.cpp):
# 2^31 balanced plans whose totals cancel with a slope lost in the rounding,
# every one looked at.
LONG_COSTS = ["0.3", "0.3", "-0.3", "-0.30000000000000004"]
LONG_TASK = ["2147483647"] * 4 + LONG_COSTS


def control(name):
    """The page's element of a control of the layout: they are made in its order."""
    return f"document.querySelectorAll('.bread-form .bread-control')[{NAMES.index(name)}]"


# ---- driving the page --------------------------------------------------------

def copy_site():
    folder = tempfile.mkdtemp(prefix="bread-site-")
    shutil.rmtree(folder)
    shutil.copytree(SITE, folder)
    return folder


def stamp(folder):
    """What a new build of the folder does last: a new service worker."""
    subprocess.run(["cmake", f"-DFOLDER={folder}", "-P", os.path.join(ROOT, "web", "StampSite.cmake")], check=True)


def site_version(folder):
    with open(os.path.join(folder, "sw.js"), encoding="utf-8") as script:
        for line in script:
            if line.startswith("const Version = "):
                return line.split("'")[1]
    raise AssertionError("sw.js names no version")


def open_ready(page, address):
    page.open(address)
    page.wait_ready()


def wait_offline_copy(page):
    """Waits until the service worker holds the page and serves this one."""
    return page.evaluate("""(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
            await new Promise((resolve) => navigator.serviceWorker.addEventListener(
                'controllerchange', resolve, { once: true }));
        return (await caches.keys()).filter((name) => name.startsWith('bread-transport-'));
    })()""")


def arm_settled(page):
    """From now on, window.breadSettled resolves when the program has handled
    the next event handed to it."""
    page.evaluate("window.breadSettled = new Promise((resolve) => document.addEventListener("
                  "'bread-settled', (event) => resolve(event.detail), { once: true })), true")


def settled(page):
    return page.evaluate("window.breadSettled")


def count_presses(page):
    """Counts, in window.breadPresses, the presses the page hands the program."""
    page.evaluate("""(() => {
        window.breadPresses = 0;
        const worker = breadPage.program.worker;
        const post = worker.postMessage.bind(worker);
        worker.postMessage = (message) => { if (message.event === 1) window.breadPresses++; post(message); };
    })()""")


def key(page, text):
    """One character typed on the keyboard."""
    page.send("Input.dispatchKeyEvent", {"type": "keyDown", "key": text, "text": text, "unmodifiedText": text})
    page.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": text})


def type_into(page, name, text, keyboard=False, touch=False):
    """Puts the focus into an entry as a user does and types text."""
    if touch:
        page.tap_at(*page.center_of(control(name)))
    else:
        page.click_at(*page.center_of(control(name)))
    page.evaluate(f"{control(name)}.select()")
    if keyboard:
        for character in text:
            key(page, character)
    elif text:
        page.type_text(text)
    else:
        page.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Delete", "code": "Delete",
                                             "windowsVirtualKeyCode": 46})


def type_task(page, typed, **how):
    for name, text in zip(TASK_ENTRIES, typed):
        type_into(page, name, text, **how)


def answer(page):
    return page.evaluate(f"[{', '.join(control(name) + '.textContent' for name in ANSWER_LABELS)}]")


def solve(page, typed, **how):
    """Types the task, presses Solve and waits for the program to answer:
    (the five captions, the box's text or None)."""
    type_task(page, typed, **how)
    arm_settled(page)
    if how.get("touch"):
        page.tap_at(*page.center_of(control("Button1")))
    else:
        page.click_at(*page.center_of(control("Button1")))
    settled(page)
    box = page.evaluate("document.querySelector('dialog[open] p')?.textContent ?? null")
    return answer(page), box


def close_box(page):
    arm_settled(page)
    page.click_at(*page.center_of("document.querySelector('dialog[open] button')"))
    return settled(page)


def attach_workers(page):
    """Reports the page's workers as Target events of the page's session."""
    page.send("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": False, "flatten": True})


def target_events(page, session):
    """Every Target event of a session so far: the page's, or a worker's."""
    kept = page.__dict__.setdefault("target_events", {}).setdefault(session, [])
    for event in page.browser.drain(session):
        (kept if event["method"].startswith("Target.") else page.seen).append(event)
    if session == page.session:
        kept.extend(e for e in page.seen if e["method"].startswith("Target."))
        page.seen = [e for e in page.seen if not e["method"].startswith("Target.")]
    return kept


def wait_target_event(page, session):
    """Waits for the session's next event, and keeps it as target_events does."""
    event = page.browser.next_event(session)
    (target_events(page, session) if event["method"].startswith("Target.") else page.seen).append(event)


def workers(page, session=None):
    """The workers attached and not yet gone, by session: the page's, or
    those a worker started (session: the worker's)."""
    kept = target_events(page, session or page.session)
    attached = {}
    for event in kept:
        params = event.get("params", {})
        if event["method"] == "Target.attachedToTarget" and params["targetInfo"]["type"] == "worker":
            attached[params["sessionId"]] = params["targetInfo"]
        elif event["method"] == "Target.detachedFromTarget":
            attached.pop(params["sessionId"], None)
    return attached


class TPageBase(unittest.TestCase):
    """One server and one browser for the tests that share them."""
    language = "ru-RU"
    isolation = True

    @classmethod
    def setUpClass(cls):
        # Class cleanups, not tearDownClass: they run when setUpClass fails
        # half-way too, and a server left running would hold the test
        # runner's output open until its time-out.
        cls.folder = copy_site()
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        cls.server = Server(cls.folder, isolation=cls.isolation)
        cls.addClassCleanup(cls.server.stop)
        cls.browser = Chromium(language=cls.language)
        cls.addClassCleanup(cls.browser.close)

    def new_page(self, *arguments, **options):
        page = self.browser.new_page(*arguments, **options)
        self.addCleanup(lambda: self.browser.send("Target.closeTarget", {"targetId": page.target}))
        return page

    def setUp(self):
        self.page = self.new_page()


class TWindow(TPageBase):
    def test_loads_within_its_policy_from_its_own_host_only(self):
        page = self.page
        open_ready(page, self.server.address)
        self.assertEqual(page.evaluate("document.querySelector('meta[http-equiv=Content-Security-Policy]').content"),
                         POLICY)
        self.assertEqual(page.evaluate("document.documentElement.lang"), "ru")
        self.assertTrue(page.evaluate("crossOriginIsolated"), "the page is not cross-origin isolated")
        self.assertTrue(page.evaluate("breadPage.threads"), "the page took the program without threads")
        self.assertEqual(page.evaluate("document.querySelectorAll('script:not([src])').length"), 0)
        self.assertEqual(page.evaluate("document.title"), "Form1")
        page.screenshot(os.path.join(OUTPUT, "web-window.png"))
        requested = [event["request"]["url"] for event in page.events("Network.requestWillBeSent")]
        self.assertTrue(requested)
        elsewhere = [url for url in requested if not url.startswith(self.server.address)]
        self.assertEqual(elsewhere, [], "requests to another host")
        self.assertEqual(page.events("Runtime.exceptionThrown"), [])
        errors = [event["entry"]["text"] for event in page.events("Log.entryAdded")
                  if event["entry"]["level"] == "error" and "favicon" not in event["entry"].get("url", "")]
        self.assertEqual(errors, [])

    def test_every_control_at_its_stored_bounds_in_the_stored_order(self):
        page = self.page
        open_ready(page, self.server.address)
        placed = page.evaluate("""(() => {
            const form = document.querySelector('.bread-form');
            const origin = form.getBoundingClientRect();
            const box = (r) => [r.left - origin.left, r.top - origin.top, r.width, r.height];
            return {
                form: [origin.width, origin.height],
                controls: [...form.querySelectorAll('.bread-control')].map((element) => {
                    const range = document.createRange();
                    range.selectNodeContents(element);
                    return { tag: element.localName, box: box(element.getBoundingClientRect()),
                             text: element.localName === 'label' ? element.textContent : null,
                             textWidth: range.getBoundingClientRect().width,
                             z: Number(getComputedStyle(element).zIndex) };
                }),
            };
        })()""")
        self.assertEqual(placed["form"], [FORM_BOUNDS[2] - FRAME_WIDTH, FORM_BOUNDS[3] - FRAME_HEIGHT])
        tags = {"TLabel": "label", "TEdit": "input", "TMemo": "textarea", "TButton": "button"}
        self.assertEqual([c["tag"] for c in placed["controls"]], [tags[c.cls] for c in CONTROLS])
        z = [c["z"] for c in placed["controls"]]
        self.assertEqual(z, sorted(z), "a control made later lies beneath one made before")
        for stored, shown in zip(CONTROLS, placed["controls"]):
            with self.subTest(control=stored.name):
                left, top, width, height = shown["box"]
                if stored.cls == "TLabel":
                    # Sized to its caption: left, top and height as stored.
                    self.assertEqual([left, top, height], [stored.bounds[0], stored.bounds[1], stored.bounds[3]])
                    self.assertEqual(shown["text"], stored.text)
                    if stored.text:
                        self.assertAlmostEqual(width, shown["textWidth"], delta=1)
                    else:
                        self.assertGreater(width, 0)
                else:
                    self.assertEqual([left, top, width, height], list(stored.bounds))

    def test_tab_order_as_stored(self):
        page = self.page
        open_ready(page, self.server.address)
        page.evaluate(f"{control('Button1')}.focus()")
        order = []
        for _ in TAB_STOPS:
            page.press("Tab")
            order.append(page.evaluate("document.activeElement.id"))
        ids = page.evaluate("[...document.querySelectorAll('.bread-form .bread-control')].map((e) => e.id)")
        named = [NAMES[ids.index(i)] if i in ids else None for i in order]
        # From the last stop Tab leaves the form for the browser's own
        # controls, as on any page (a page that kept the focus would trap
        # the keyboard); the stops before it are the table's.
        self.assertEqual(named[:-1], BEHAVIOUR["tab-order"][:-1])
        self.assertNotIn(named[-1], NAMES)
        self.assertEqual(TAB_STOPS[1:] + TAB_STOPS[:1], BEHAVIOUR["tab-order"])
        # And Shift+Tab goes back through them.
        page.evaluate(f"{control('Edit8')}.focus()")
        page.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Tab", "code": "Tab", "modifiers": 8,
                                             "windowsVirtualKeyCode": 9})
        page.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Tab", "code": "Tab", "modifiers": 8,
                                             "windowsVirtualKeyCode": 9})
        self.assertEqual(page.evaluate("document.activeElement.id"), ids[NAMES.index("Edit7")])

    def test_a_solve_typed_and_clicked_as_a_user_does(self):
        page = self.page
        open_ready(page, self.server.address)
        shown, box = solve(page, ["3", "2", "4", "1", "5", "1", "1", "5"], keyboard=True)
        self.assertIsNone(box)
        self.assertEqual(shown, ["2 килограмм хлеба.", "1 килограмм хлеба.", "2 килограмм хлеба.",
                                 "0 килограмм хлеба.", "13 у.е."])
        # Each result label follows its caption on the same line.
        for caption, result in (("Label1", "Label7"), ("Label5", "Label6")):
            gap = page.evaluate(f"{control(result)}.getBoundingClientRect().left - "
                                f"{control(caption)}.getBoundingClientRect().right")
            self.assertGreaterEqual(gap, -1, f"{result} overlaps {caption}")
        page.screenshot(os.path.join(OUTPUT, "web-window-after-solve.png"))

    def test_enter_and_escape_in_an_entry_press_nothing(self):
        page = self.page
        open_ready(page, self.server.address)
        count_presses(page)
        for name in ("Edit3", "Edit5"):
            type_into(page, name, "1")
            page.press("Enter")
            page.press("Escape")
        # Space on the button is a press, and the one that comes: nothing before it did.
        page.evaluate(f"{control('Button1')}.focus()")
        arm_settled(page)
        page.press(" ")
        settled(page)
        self.assertEqual(page.evaluate("window.breadPresses"), 1)

    def test_typed_markup_shows_as_typed_and_runs_nothing(self):
        page = self.page
        open_ready(page, self.server.address)
        shown, box = solve(page, [MARKUP] + [""] * 7)
        self.assertEqual(box, f"'{MARKUP}' is not a valid integer value.")
        self.assertEqual(page.evaluate(f"{control('Edit3')}.value"), MARKUP)
        self.assertEqual(page.evaluate("document.querySelectorAll('img, b').length"), 0)
        self.assertIsNone(page.evaluate("window.breadInjected ?? null"))
        page.screenshot(os.path.join(OUTPUT, "web-error-box.png"))
        self.assertNotIn("/x", [event["request"]["url"][len(self.server.address) - 1:]
                                for event in page.events("Network.requestWillBeSent")])

    def test_scripts_from_elsewhere_and_inline_are_refused(self):
        outside = tempfile.mkdtemp(prefix="bread-outside-")
        with open(os.path.join(outside, "index.html"), "w") as file:
            file.write("<!DOCTYPE html>")
        with open(os.path.join(outside, "evil.js"), "w") as file:
            file.write("window.breadInjected = 'from elsewhere';")
        try:
            with Server(outside) as other:
                open_ready(self.page, self.server.address)
                outcome = self.page.evaluate(f"""new Promise((resolve) => {{
                    const refused = [];
                    let evalError = '';
                    const done = () => {{
                        if (refused.length === 4 && evalError)
                            resolve({{ refused, evalError, injected: window.breadInjected ?? null }});
                    }};
                    document.addEventListener('securitypolicyviolation', (event) => {{
                        refused.push(event.violatedDirective + ' ' + event.blockedURI);
                        done();
                    }});
                    const external = document.createElement('script');
                    external.src = {json.dumps(other.address + "evil.js")};
                    document.head.append(external);
                    const inline = document.createElement('script');
                    inline.textContent = "window.breadInjected = 'inline'";
                    document.head.append(inline);
                    const handler = document.createElement('button');
                    handler.setAttribute('onclick', "window.breadInjected = 'handler'");
                    document.body.append(handler);
                    handler.click();
                    handler.remove();
                    // From a task of the page's own: the console's own code may eval.
                    setTimeout(() => {{
                        try {{ eval("window.breadInjected = 'eval'"); }} catch (error) {{ evalError = error.name; }}
                        done();
                    }});
                }})""")
                self.assertIsNone(outcome["injected"])
                self.assertEqual(outcome["evalError"], "EvalError")
                self.assertEqual(sorted(outcome["refused"]),
                                 sorted([f"script-src-elem {other.address}evil.js", "script-src-elem inline",
                                         "script-src-attr inline", "script-src eval"]))
                self.assertEqual(other.requests, [], "the script from elsewhere was asked for")
        finally:
            shutil.rmtree(outside, ignore_errors=True)

    def test_error_box_title_text_one_ok_and_its_gate(self):
        page = self.page
        open_ready(page, self.server.address)
        type_into(page, "Edit3", "a")
        count_presses(page)
        icon, buttons = BEHAVIOUR["box"]
        self.assertEqual(icon, "error")
        for way in ("Enter", "Escape", "OK"):
            with self.subTest(way=way):
                arm_settled(page)
                page.click_at(*page.center_of(control("Button1")))
                self.assertEqual(settled(page), {"busy": True})
                box = page.evaluate("""(() => {
                    const box = document.querySelector('dialog[open]');
                    return {
                        role: box.getAttribute('role'),
                        title: document.getElementById(box.getAttribute('aria-labelledby')).textContent,
                        text: document.getElementById(box.getAttribute('aria-describedby')).textContent,
                        buttons: [...box.querySelectorAll('button')].map((b) => b.textContent),
                        focused: document.activeElement.textContent,
                        modal: box.matches(':modal'),
                        icon: box.querySelectorAll('svg.bread-box-icon').length,
                    };
                })()""")
                self.assertEqual(box, {"role": "alertdialog", "title": BEHAVIOUR["title"],
                                       "text": "'a' is not a valid integer value.", "buttons": buttons,
                                       "focused": "OK", "modal": True, "icon": 1})
                # The gate while the box is up: by the mouse, by touch, by a
                # script's click(), by Space (the button cannot even take
                # the focus): no second solve, no second box.
                page.click_at(*page.center_of(control("Button1")))
                page.tap_at(*page.center_of(control("Button1")))
                page.evaluate(f"{control('Button1')}.click()")
                page.evaluate(f"{control('Button1')}.focus()")
                self.assertEqual(page.evaluate("document.activeElement.textContent"), "OK")
                self.assertEqual(page.evaluate("document.querySelectorAll('dialog').length"), 1)
                self.assertEqual(page.evaluate("window.breadPresses"), 1)
                arm_settled(page)
                if way == "OK":
                    page.click_at(*page.center_of("document.querySelector('dialog button')"))
                else:
                    page.press(way)
                self.assertEqual(settled(page), {"busy": False})
                self.assertEqual(page.evaluate("document.querySelectorAll('dialog').length"), 0)
                self.assertEqual(page.evaluate("document.activeElement.id"), page.evaluate(f"{control('Button1')}.id"),
                                 "the focus did not come back")
                page.evaluate("window.breadPresses = 0")
        page.screenshot(os.path.join(OUTPUT, "web-window-after-box.png"))

    def test_accessible_names_and_descriptions_in_chromiums_tree(self):
        page = self.page
        open_ready(page, self.server.address)
        page.send("Accessibility.enable")
        page.send("DOM.getDocument", {"depth": -1})
        ids = page.evaluate("[...document.querySelectorAll('.bread-form .bread-control')].map((e) => e.id)")
        nodes = page.send("Accessibility.getFullAXTree")["nodes"]
        by_backend = {node.get("backendDOMNodeId"): node for node in nodes}
        roles = {"StaticText": "LabelText", "Button": "button", "EditableText": "textbox"}
        captions = {c.name: c.text for c in CONTROLS}
        rows = accessible_names()
        self.assertEqual(sorted(row["control"] for row in rows), sorted(NAMES))
        for row in rows:
            element = ids[NAMES.index(row["control"])]
            with self.subTest(control=row["control"]):
                document = page.send("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
                found = page.send("DOM.querySelector", {"nodeId": document, "selector": f"#{element}"})["nodeId"]
                backend = page.send("DOM.describeNode", {"nodeId": found})["node"]["backendNodeId"]
                node = by_backend[backend]
                self.assertFalse(node.get("ignored"), "left out of the tree")
                self.assertEqual(node["role"]["value"], roles[row["role"]])
                shown = captions[row["control"]]
                if row["name"] == "=":
                    # A result label is empty in a fresh window: its caption names it.
                    expected = shown or captions[row["labelled_by"]]
                else:
                    expected = row["name"]
                self.assertEqual(heard_name(node, nodes), expected)
                self.assertEqual(node.get("description", {}).get("value") or None, row["description"])
                if row["labelled_by"]:
                    # The caption is tied to it: as the entry's <label>, or as
                    # the label's aria-labelledby.
                    tied = [source.get("value", {}).get("value") for source in node["name"].get("sources", [])
                            if source.get("type") == "relatedElement" and source.get("value")]
                    self.assertIn(captions[row["labelled_by"]], tied)

    def test_wcag_21_aa_with_the_window_and_with_the_box_up(self):
        if not os.path.isfile(AXE):
            self.fail(f"no {AXE}: scripts/install-deps installs it")
        page = self.page
        open_ready(page, self.server.address)
        with open(AXE, encoding="utf-8") as file:
            checker = file.read()
        # Evaluated by DevTools, which the page's policy does not govern.
        page.evaluate(checker + "\n;true")
        run = """axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
                                     resultTypes: ['violations'] })
                 .then((result) => result.violations.map((v) => ({ id: v.id, nodes: v.nodes.map((n) => n.html) })))"""
        self.assertEqual(page.evaluate(run), [])
        solve(page, ["a"] + [""] * 7)
        self.assertEqual(page.evaluate("document.querySelectorAll('dialog[open]').length"), 1)
        self.assertEqual(page.evaluate(run), [])

    def test_the_separator_of_the_browsers_language_read_again_when_it_changes(self):
        # This browser is Russian: a comma; the table's rows are typed with a full stop.
        page = self.page
        open_ready(page, self.server.address)
        typed = ["3", "2", "4", "1", "5", "1", "1", "5"]
        shown, box = solve(page, typed[:5] + ["1,5"] + typed[6:])
        self.assertIsNone(box)
        self.assertEqual(shown[4], "13,5 у.е.")
        shown, box = solve(page, typed[:5] + ["1.5"] + typed[6:])
        self.assertEqual(box, "'1.5' is not a valid floating point value.")

    def test_a_phone_sees_the_whole_form_zooms_scrolls_to_the_answer_and_solves_by_touch(self):
        phone = self.new_page(390, 844, scale=3, mobile=True, touch=True)
        open_ready(phone, self.server.address)
        frame = phone.evaluate("(() => { const r = document.querySelector('.bread-frame')"
                               ".getBoundingClientRect(); return [r.left, r.right, innerWidth]; })()")
        self.assertGreaterEqual(frame[0], 0)
        self.assertLessEqual(frame[1], frame[2])
        self.assertGreater(frame[1], frame[2] * 0.95, "the form is smaller than it need be")
        self.assertTrue(phone.evaluate("document.documentElement.scrollWidth <= innerWidth"))
        # Zoomable: the viewport allows it.
        viewport = phone.evaluate("document.querySelector('meta[name=viewport]').content")
        self.assertNotIn("user-scalable=no", viewport.replace(" ", ""))
        self.assertNotRegex(viewport, r"maximum-scale=([0-4](\.\d*)?)(,|$)")
        shown, box = solve(phone, ["3", "2", "4", "1", "5", "1", "1", "5"], touch=True)
        self.assertIsNone(box)
        self.assertEqual(shown[4], "13 у.е.")
        # Scrolled to, the answer lies inside the phone's screen.
        inside = phone.evaluate(f"""new Promise((resolve) => {{
            const label = {control('Label6')};
            label.scrollIntoView({{ block: 'center' }});
            requestAnimationFrame(() => {{
                const r = label.getBoundingClientRect();
                resolve(r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth);
            }});
        }})""")
        self.assertTrue(inside)
        phone.screenshot(os.path.join(OUTPUT, "web-phone.png"))


class TBlanks(TPageBase):
    def test_entries_over_the_statements_blanks_at_every_scale(self):
        blanks = {"Edit3": (2, 0), "Edit4": (2, 1), "Edit2": (3, 0), "Edit1": (4, 0)}
        for scale in (1, 1.25, 1.5, 2):
            with self.subTest(scale=scale):
                page = self.new_page(1024, 800, scale=scale)
                open_ready(page, self.server.address)
                # The statement's text laid out again, box for box, by the
                # memo's own computed style, and the runs of spaces measured
                # with Range.getClientRects.
                runs = page.evaluate(f"""(() => {{
                    const memo = {control('Memo1')};
                    const style = getComputedStyle(memo);
                    const copy = document.createElement('div');
                    for (const p of ['boxSizing', 'width', 'height', 'fontFamily', 'fontSize', 'fontWeight',
                                     'lineHeight', 'letterSpacing', 'wordSpacing', 'paddingLeft', 'paddingRight',
                                     'paddingTop', 'borderLeftWidth', 'borderRightWidth', 'borderTopWidth',
                                     'whiteSpace', 'overflowWrap'])
                        copy.style[p] = style[p];
                    copy.style.borderStyle = 'solid';
                    copy.style.position = 'absolute';
                    copy.style.left = memo.style.left;
                    copy.style.top = memo.style.top;
                    copy.style.visibility = 'hidden';
                    copy.textContent = memo.value;
                    memo.parentElement.append(copy);
                    const text = copy.firstChild;
                    const lines = memo.value.split('\\n');
                    const found = [];
                    let start = 0;
                    lines.forEach((line, number) => {{
                        for (const match of line.matchAll(/ {{9,}}/g)) {{
                            const range = document.createRange();
                            range.setStart(text, start + match.index);
                            range.setEnd(text, start + match.index + match[0].length);
                            const r = [...range.getClientRects()].sort((a, b) => b.width - a.width)[0];
                            found.push({{ line: number, left: r.left, right: r.right, top: r.top, bottom: r.bottom }});
                        }}
                        start += line.length + 1;
                    }});
                    copy.remove();
                    return found;
                }})()""")
                self.assertEqual([(run["line"]) for run in runs], [2, 2, 3, 4])
                for name, (line, nth) in blanks.items():
                    run = [r for r in runs if r["line"] == line][nth]
                    entry = page.evaluate(f"(() => {{ const r = {control(name)}.getBoundingClientRect(); "
                                          "return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; })()")
                    with self.subTest(entry=name):
                        # Over the run of spaces, hiding no letter on either side,
                        # and on its line.
                        self.assertGreaterEqual(entry["left"], run["left"] - 1, f"{name} hides a letter: {run}")
                        self.assertLessEqual(entry["right"], run["right"] + 1, f"{name} hides a letter: {run}")
                        self.assertLess(entry["top"], run["bottom"])
                        self.assertGreater(entry["bottom"], run["top"])
                        self.assertLessEqual(abs((entry["top"] + entry["bottom"]) - (run["top"] + run["bottom"])) / 2,
                                             6, f"{name} is off its line: {run}")
                if scale == 2:
                    page.screenshot(os.path.join(OUTPUT, "web-window-scale-2.png"))


class TBehaviourTable(TPageBase):
    """Every solve row of window-behaviour.txt, typed with its separator."""
    language = "en-US"

    def test_every_solve_row(self):
        self.assertEqual(BEHAVIOUR["separator"], ".")
        page = self.page
        for row in BEHAVIOUR["solves"]:
            with self.subTest(row=row["name"]):
                open_ready(page, self.server.address)
                shown, box = solve(page, row["typed"])
                if row["shown"] == "-":
                    self.assertEqual(shown, [""] * 5)
                elif row["shown"] == "cleared":
                    self.assertEqual(shown, [""] * 5)
                else:
                    self.assertEqual(shown, row["shown"])
                self.assertEqual(box, row["box"])
                if box is not None:
                    self.assertEqual(page.evaluate("document.querySelector('dialog[open] h2').textContent"),
                                     BEHAVIOUR["title"])

    def test_a_task_without_a_plan_clears_the_answer_of_the_one_before(self):
        page = self.page
        open_ready(page, self.server.address)
        example = BEHAVIOUR["solves"][1]
        shown, _ = solve(page, example["typed"])
        self.assertEqual(shown, example["shown"])
        unbalanced = next(row for row in BEHAVIOUR["solves"] if row["shown"] == "cleared")
        shown, box = solve(page, unbalanced["typed"])
        self.assertEqual((shown, box), ([""] * 5, unbalanced["box"]))
        close_box(page)
        # And a bad number leaves the answer as it was.
        shown, _ = solve(page, example["typed"])
        shown, box = solve(page, example["typed"][:7] + ["x"])
        self.assertEqual(shown, example["shown"])
        self.assertEqual(box, "'x' is not a valid floating point value.")


class TLongSolveCases:
    """The long solve of the window tests: the page goes on, takes no second
    command by any way, shows busy, and leaving the page stops it; and a
    long solve that ends shows its answer."""
    language = "en-US"

    def long_solve_gated(self, page, threads):
        # Where no header comes, none comes from the offline copy either.
        page.send("Network.setBypassServiceWorker", {"bypass": not self.isolation})
        attach_workers(page)
        open_ready(page, self.server.address)
        self.assertEqual(page.evaluate("breadPage.threads"), threads)
        # The program's worker, and with threads the pool it made before
        # main: one worker per core the browser reports.
        cores = page.evaluate("navigator.hardwareConcurrency")
        while not workers(page):
            wait_target_event(page, page.session)
        [(program, info)] = workers(page).items()
        self.assertIn("window-worker.js", info["url"])
        page.browser.send("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": False,
                                                   "flatten": True}, session=program)
        if threads:
            while len(workers(page, program)) < cores:
                wait_target_event(page, program)
        self.assertEqual(len(workers(page, program)), cores if threads else 0)
        type_task(page, LONG_TASK)
        count_presses(page)
        page.evaluate("""window.breadBusy = new Promise((resolve) => {
            const form = document.querySelector('.bread-form');
            new MutationObserver(() => form.getAttribute('aria-busy') === 'true' && resolve(true))
                .observe(form, { attributes: true, attributeFilter: ['aria-busy'] });
        }), true""")
        page.click_at(*page.center_of(control("Button1")))
        self.assertTrue(page.evaluate("window.breadBusy"))
        self.assertTrue(page.evaluate("document.querySelector('.bread-form').matches('.bread-busy')"))
        # The page goes on: frames are drawn while the program computes.
        self.assertTrue(page.evaluate("new Promise((resolve) => requestAnimationFrame(() => "
                                      "requestAnimationFrame(() => resolve(true))))"))
        # Every way to press again is dropped, and typing too.
        page.click_at(*page.center_of(control("Button1")))
        page.evaluate(f"{control('Button1')}.focus()")
        page.press(" ")
        page.press("Enter")
        page.tap_at(*page.center_of(control("Button1")))
        page.evaluate(f"{control('Button1')}.click()")
        page.evaluate(f"{control('Button1')}.dispatchEvent(new MouseEvent('click', {{ bubbles: true }}))")
        page.click_at(*page.center_of(control("Edit5")))
        key(page, "9")
        self.assertEqual(page.evaluate("window.breadPresses"), 1)
        self.assertEqual(page.evaluate(f"{control('Edit5')}.value"), LONG_COSTS[0])
        self.assertEqual(page.evaluate("document.querySelectorAll('dialog').length"), 0)
        self.assertEqual(answer(page), [""] * 5, "the solve ended before the test could leave it")
        self.assertTrue(page.evaluate("document.querySelector('.bread-form').getAttribute('aria-busy') === 'true'"))
        # Leaving the page stops it: the worker and its threads end.
        page.open("about:blank")
        while workers(page):
            wait_target_event(page, page.session)

    def test_a_long_solve_ends_with_its_answer(self):
        page = self.page
        page.send("Network.setBypassServiceWorker", {"bypass": not self.isolation})
        open_ready(page, self.server.address)
        self.assertEqual(page.evaluate("breadPage.threads"), self.isolation)
        shown, box = solve(page, ["200000000"] * 4 + LONG_COSTS)
        self.assertIsNone(box)
        self.assertEqual(shown, ["199999999 килограмм хлеба.", "1 килограмм хлеба.", "1 килограмм хлеба.",
                                 "199999999 килограмм хлеба.", "-1.11031113192439E-8 у.е."])


class TLongSolve(TLongSolveCases, TPageBase):
    def test_with_threads_where_the_page_is_isolated(self):
        self.long_solve_gated(self.page, threads=True)


class TWithoutIsolation(TLongSolveCases, TPageBase):
    """A host that sends neither header: the program without threads, in its
    worker all the same."""
    isolation = False

    def test_without_threads_elsewhere(self):
        self.long_solve_gated(self.page, threads=False)


class TDomModule(unittest.TestCase):
    """dom.js by itself, imported into the page: what the web peers rely on."""

    @classmethod
    def setUpClass(cls):
        cls.folder = copy_site()
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        cls.server = Server(cls.folder)
        cls.addClassCleanup(cls.server.stop)
        cls.browser = Chromium()
        cls.addClassCleanup(cls.browser.close)
        cls.page = cls.browser.new_page()
        open_ready(cls.page, cls.server.address)

    def run_in_page(self, body):
        """body runs as an async function on a fresh TDom (dom) whose events
        are recorded (events), with make(width, height) for a shown form,
        place(form, class, left, top, width, height) for a control and next()
        for a number the program would give."""
        return self.page.evaluate(f"""(async () => {{
            const {{ TDom, ControlClass: C, DomEvent: E }} = await import('./dom.js');
            const root = document.createElement('div');
            document.body.append(root);
            const dom = new TDom(root, 'probe');
            const events = [];
            let last = 0;
            const next = () => ++last;
            dom.onEvent = (control, event) => events.push([control, event]);
            const make = (width, height) => {{
                const form = next();
                dom.createForm(form);
                dom.setBounds(form, 0, 0, width, height);
                dom.showForm(form, true);
                return form;
            }};
            const place = (form, controlClass, left, top, width, height) => {{
                const control = next();
                dom.createControl(control, form, controlClass);
                dom.setBounds(control, left, top, width, height);
                return control;
            }};
            try {{ return await (async () => {{ {body} }})(); }} finally {{ root.remove(); }}
        }})()""")

    def test_controls_at_their_bounds_in_their_order(self):
        placed = self.run_in_page("""
            const form = make(300, 200);
            const made = [[C.Label, 10, 20, 50, 24], [C.Edit, 40, 20, 33, 21], [C.Memo, 5, 60, 200, 100],
                          [C.Button, 30, 70, 75, 25]].map((row) => place(form, ...row));
            const origin = dom.element(form).getBoundingClientRect();
            return made.map((control) => {
                const element = dom.element(control);
                const r = element.getBoundingClientRect();
                return [element.localName, r.left - origin.left, r.top - origin.top, r.width, r.height,
                        Number(getComputedStyle(element).zIndex)];
            });
        """)
        self.assertEqual(placed, [["label", 10, 20, 50, 24, 2], ["input", 40, 20, 33, 21, 3],
                                  ["textarea", 5, 60, 200, 100, 4], ["button", 30, 70, 75, 25, 5]])

    def test_a_number_is_made_once(self):
        refused = self.run_in_page("""
            const form = make(300, 200);
            try { dom.createControl(form, form, C.Label); return false; } catch (error) { return error.name; }
        """)
        self.assertEqual(refused, "RangeError")

    def test_texts_are_text_and_labels_name_their_controls(self):
        shown = self.run_in_page("""
            const form = make(300, 200);
            const caption = place(form, C.Label, 0, 0, 50, 24);
            const edit = place(form, C.Edit, 60, 0, 33, 21);
            const result = place(form, C.Label, 0, 30, 5, 24);
            const answerCaption = place(form, C.Label, 0, 60, 50, 24);
            dom.setText(caption, '<b>Цена:</b>');
            dom.setText(answerCaption, 'Ответ:');
            dom.setLabelFor(caption, edit);
            dom.setLabelFor(answerCaption, result);
            const empty = dom.element(result).getAttribute('aria-labelledby');
            dom.setText(result, '13 у.е.');
            const shown = dom.element(result).getAttribute('aria-labelledby');
            return { caption: dom.element(caption).textContent, bold: root.querySelectorAll('b').length,
                     htmlFor: dom.element(caption).htmlFor === dom.element(edit).id,
                     empty: empty === dom.element(answerCaption).id, shown,
                     texts: dom.texts(), expected: [[edit, '']] };
        """)
        self.assertEqual(shown["caption"], "<b>Цена:</b>")
        self.assertEqual(shown["bold"], 0)
        self.assertTrue(shown["htmlFor"])
        self.assertTrue(shown["empty"], "an empty result label is not named by its caption")
        self.assertIsNone(shown["shown"], "a result label that shows its number is named by its caption")
        self.assertEqual(shown["texts"], shown["expected"])

    def test_error_box_closes_once_and_gives_the_focus_back(self):
        closed = self.run_in_page("""
            const form = make(300, 200);
            const button = place(form, C.Button, 0, 0, 75, 25);
            dom.setTabOrder(button, 0);
            dom.focus(button);
            const box = next();
            dom.showErrorBox(box, 'Заголовок', '<b>текст</b>');
            const inside = document.activeElement.textContent;
            const shown = dom.boxShown();
            const dialog = dom.element(box);
            const text = dialog.querySelector('p').textContent;
            dialog.querySelector('button').click();
            dom.closeBox(box);  // a second close changes nothing
            return { inside, shown, text, events, expected: [[box, E.BoxClosed]], focused: dom.focused(), button,
                     left: document.querySelectorAll('dialog').length, after: dom.boxShown() };
        """)
        self.assertEqual(closed["inside"], "OK")
        self.assertTrue(closed["shown"])
        self.assertFalse(closed["after"])
        self.assertEqual(closed["text"], "<b>текст</b>")
        self.assertEqual(closed["events"], closed["expected"])
        self.assertEqual(closed["focused"], closed["button"])
        self.assertEqual(closed["left"], 0)

    def test_held_input_disabled_controls_and_limits(self):
        outcome = self.run_in_page("""
            const form = make(300, 200);
            const button = place(form, C.Button, 0, 0, 75, 25);
            const edit = place(form, C.Edit, 0, 40, 75, 25);
            const pressed = () => { const before = events.length; dom.element(button).click();
                                    return events.length - before; };
            dom.holdInput(true);
            const whileHeld = pressed();
            dom.holdInput(false);
            const afterwards = pressed();
            dom.setEnabled(button, false);
            const whileDisabled = pressed();
            const focusable = (dom.focus(button), dom.focused() === button);
            dom.setEnabled(button, true);
            dom.setMaxLength(edit, 3);
            const input = dom.element(edit);
            return { whileHeld, afterwards, whileDisabled, focusable, maxLength: input.maxLength };
        """)
        self.assertEqual(outcome, {"whileHeld": 0, "afterwards": 1, "whileDisabled": 0, "focusable": False,
                                   "maxLength": 3})

    def test_fonts_colours_and_a_hidden_form(self):
        shown = self.run_in_page("""
            const form = next();
            dom.createForm(form);
            dom.setBounds(form, 0, 0, 300, 200);
            const label = place(form, C.Label, 0, 0, 75, 25);
            const hidden = dom.element(label).getClientRects().length;
            dom.showForm(form, true);
            dom.setFont(form, 'PT Sans', 11, 0x000000, 0);
            dom.setFont(label, 'PT Sans', 21, 0x123456, 1 | 4);
            dom.setColor(form, 0xF0F0F0);
            const own = getComputedStyle(dom.element(label));
            const edit = place(form, C.Edit, 0, 40, 75, 25);
            const inherited = getComputedStyle(dom.element(edit));
            return { hidden, shown: dom.element(label).getClientRects().length, size: own.fontSize, color: own.color,
                     weight: own.fontWeight, line: own.textDecorationLine, editSize: inherited.fontSize,
                     background: getComputedStyle(dom.element(form)).backgroundColor };
        """)
        self.assertEqual(shown, {"hidden": 0, "shown": 1, "size": "21px", "color": "rgb(18, 52, 86)",
                                 "weight": "700", "line": "underline", "editSize": "11px",
                                 "background": "rgb(240, 240, 240)"})

    def test_memo_line_tops_follow_pitch_origin_and_wrap(self):
        tops = self.run_in_page("""
            const form = make(300, 300);
            const memo = place(form, C.Memo, 10, 10, 200, 200);
            dom.setFont(memo, 'PT Sans', 16, 0, 0);
            dom.setLinePitch(memo, 24);
            dom.setTextOrigin(memo, 4, 6);
            dom.setText(memo, ['one', 'two ' + 'wrapped '.repeat(12), 'three'].join('\\n'));
            return { each: [0, 1, 2, 3, -1].map((line) => dom.lineTop(memo, line)), all: dom.lineTops() };
        """)
        each = tops["each"]
        self.assertEqual(each[0], 6)
        self.assertEqual(each[1], 30)
        self.assertGreater(each[2], 30 + 24, "the wrapped line takes more than one")
        self.assertEqual((each[2] - each[1]) % 24, 0)
        self.assertEqual(each[3:], [-1, -1])
        self.assertEqual([tops for _, tops in tops["all"]], [each[:3]])

    def test_busy_and_the_scale_of_a_narrow_viewport(self):
        page = self.page
        page.set_viewport(400, 800)
        try:
            shown = self.run_in_page("""
                const form = make(800, 600);
                const element = dom.element(form);
                dom.setBusy(true);
                const busy = element.getAttribute('aria-busy');
                dom.setBusy(false);
                // Fitted again once a scroll bar that the form brings has come.
                await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
                const frame = element.parentElement.getBoundingClientRect();
                return { busy, after: element.hasAttribute('aria-busy'), width: frame.width, height: frame.height,
                         viewport: document.documentElement.clientWidth };
            """)
        finally:
            page.set_viewport(1024, 800)
        self.assertEqual(shown["busy"], "true")
        self.assertFalse(shown["after"])
        self.assertAlmostEqual(shown["width"], shown["viewport"], delta=0.5)
        self.assertAlmostEqual(shown["height"], 600 * shown["viewport"] / 800, delta=0.5)


class TOfflineCopy(unittest.TestCase):
    """The service worker: the page without its host, and a new build."""

    def setUp(self):
        self.folder = copy_site()
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.browser = Chromium()
        self.addCleanup(self.browser.close)

    def test_opens_and_solves_without_its_host_after_the_first_visit(self):
        page = self.browser.new_page()
        with Server(self.folder) as server:
            open_ready(page, server.address)
            self.assertEqual(wait_offline_copy(page), [f"bread-transport-{site_version(self.folder)}"])
            address = server.address
        page.open(address)  # the host is gone
        page.wait_ready()
        self.assertTrue(page.evaluate("crossOriginIsolated"))
        self.assertEqual(page.evaluate("document.querySelectorAll('.bread-control').length"), len(CONTROLS))
        shown, box = solve(page, ["3", "2", "4", "1", "5", "1", "1", "5"])
        self.assertEqual((shown[4], box), ("13 у.е.", None))
        page.screenshot(os.path.join(OUTPUT, "web-offline.png"))

    def test_a_host_without_the_two_headers_works_at_once_and_gets_threads_from_the_offline_copy(self):
        page = self.browser.new_page()
        with Server(self.folder, isolation=False) as server:
            open_ready(page, server.address)
            self.assertFalse(page.evaluate("crossOriginIsolated"))
            self.assertFalse(page.evaluate("breadPage.threads"))
            shown, box = solve(page, ["3", "2", "4", "1", "5", "1", "1", "5"])
            self.assertEqual((shown[4], box), ("13 у.е.", None))
            wait_offline_copy(page)
            open_ready(page, server.address)
            self.assertTrue(page.evaluate("crossOriginIsolated"))
            self.assertTrue(page.evaluate("breadPage.threads"))

    def test_a_new_build_takes_the_place_of_the_kept_one(self):
        page = self.browser.new_page()
        marker = "<!-- the next build -->"
        with Server(self.folder) as server:
            open_ready(page, server.address)
            old = site_version(self.folder)
            self.assertEqual(wait_offline_copy(page), [f"bread-transport-{old}"])
            with open(os.path.join(self.folder, "index.html"), "a", encoding="utf-8") as index:
                index.write(marker + "\n")
            stamp(self.folder)
            new = site_version(self.folder)
            self.assertNotEqual(new, old)
            shown = []
            for visit in range(2):
                open_ready(page, server.address)
                shown.append(marker in page.evaluate("new XMLSerializer().serializeToString(document)"))
                if visit == 0:
                    # The visit has found the new service worker (or will):
                    # wait until it has taken over and dropped the old copy.
                    kept = page.evaluate(f"""(async () => {{
                        const kept = async () => (await caches.keys()).filter((n) => n.startsWith('bread-transport-'));
                        const done = async () => JSON.stringify(await kept()) === '["bread-transport-{new}"]';
                        const activated = (worker) => new Promise((resolve) => {{
                            const look = () => worker.state === 'activated' && resolve();
                            worker.addEventListener('statechange', look);
                            look();
                        }});
                        const registration = await navigator.serviceWorker.getRegistration();
                        if (!(await done())) {{
                            const worker = registration.installing || registration.waiting ||
                                (registration.active?.state === 'activating' ? registration.active :
                                 await new Promise((resolve) => registration.addEventListener(
                                     'updatefound', () => resolve(registration.installing), {{ once: true }})));
                            await activated(worker);
                        }}
                        return kept();
                    }})()""")
                    self.assertEqual(kept, [f"bread-transport-{new}"])
            self.assertTrue(shown[1], f"the new build did not show by the second visit after it: {shown}")


class TLanguage(unittest.TestCase):
    def test_decimal_separator_of_the_browsers_language(self):
        folder = copy_site()
        typed = ["3", "2", "4", "1", "5", "1", "1", "5"]
        try:
            with Server(folder) as server:
                for language, separator, other in (("ru-RU", ",", "."), ("en-US", ".", ",")):
                    with self.subTest(language=language), Chromium(language=language) as browser:
                        page = browser.new_page()
                        open_ready(page, server.address)
                        shown, box = solve(page, typed[:5] + [f"1{separator}5"] + typed[6:])
                        self.assertEqual((shown[4], box), (f"13{separator}5 у.е.", None))
                        # Told of a change, the program reads it again.
                        page.send("Network.setUserAgentOverride", {"userAgent": page.evaluate("navigator.userAgent"),
                                                                   "acceptLanguage": "en-US" if separator == ","
                                                                   else "ru-RU"})
                        arm_settled(page)
                        page.evaluate("dispatchEvent(new Event('languagechange'))")
                        settled(page)
                        shown, box = solve(page, typed[:5] + [f"1{other}5"] + typed[6:])
                        self.assertEqual((shown[4], box), (f"13{other}5 у.е.", None))
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SITE, OUTPUT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(OUTPUT, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
