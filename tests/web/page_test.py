#!/usr/bin/env python3
"""The page in headless Chromium, served on loopback by scripts/run-web:

  page_test.py SITE OUTPUT [unittest arguments]

SITE is the page's folder as the build made it (it is copied first, since
some tests change their copy); screenshots go to OUTPUT. Each test that needs
a browser of its own (offline, a new version, another language) starts one
with an empty profile."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import ROOT, Chromium, Server  # noqa: E402

SITE = OUTPUT = None

POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
          "font-src 'self'; connect-src 'self'; worker-src 'self'; manifest-src 'self'; object-src 'none'; "
          "base-uri 'none'; form-action 'none'")

# What the user types that looks like markup; it must show as typed.
MARKUP = '<img src=x onerror="window.breadInjected=1"><b>5</b>'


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


class TPage(unittest.TestCase):
    """One server and one browser for the tests that share them."""

    @classmethod
    def setUpClass(cls):
        cls.folder = copy_site()
        cls.server = Server(cls.folder)
        cls.browser = Chromium()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.page = self.browser.new_page()

    def tearDown(self):
        self.browser.send("Target.closeTarget", {"targetId": self.page.target})

    def test_loads_within_its_policy_from_its_own_host_only(self):
        page = self.page
        open_ready(page, self.server.address)
        self.assertEqual(page.evaluate("document.querySelector('meta[http-equiv=Content-Security-Policy]').content"),
                         POLICY)
        self.assertEqual(page.evaluate("document.documentElement.lang"), "ru")
        self.assertTrue(page.evaluate("crossOriginIsolated"), "the page is not cross-origin isolated")
        self.assertEqual(page.evaluate("document.querySelectorAll('script:not([src])').length"), 0)
        classes = page.evaluate("[...document.querySelectorAll('.bread-control')].map((e) => e.localName)")
        self.assertEqual(sorted(set(classes)), ["button", "input", "label", "textarea"])
        page.screenshot(os.path.join(OUTPUT, "web-page.png"))
        requested = [event["request"]["url"] for event in page.events("Network.requestWillBeSent")]
        self.assertTrue(requested)
        elsewhere = [url for url in requested if not url.startswith(self.server.address)]
        self.assertEqual(elsewhere, [], "requests to another host")
        self.assertEqual(page.events("Runtime.exceptionThrown"), [])
        errors = [event["entry"]["text"] for event in page.events("Log.entryAdded")
                  if event["entry"]["level"] == "error" and "favicon" not in event["entry"].get("url", "")]
        self.assertEqual(errors, [])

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

    def test_typed_markup_shows_as_typed_and_runs_nothing(self):
        page = self.page
        open_ready(page, self.server.address)
        page.click("input.bread-control")
        page.type_text(MARKUP)
        # Enter and Escape in an entry press nothing.
        page.press("Enter")
        page.press("Escape")
        self.assertEqual(page.evaluate("document.querySelectorAll('dialog').length"), 0)
        page.click("button.bread-control")
        page.evaluate("new Promise((resolve) => { const look = () => document.querySelector('dialog[open]') ? "
                      "resolve() : requestAnimationFrame(look); look(); })")
        self.assertEqual(page.evaluate("document.querySelector('dialog p').textContent"),
                         f"'{MARKUP}' is not a valid floating point value.")
        self.assertEqual(page.evaluate("document.querySelector('input.bread-control').value"), MARKUP)
        self.assertEqual(page.evaluate("document.querySelectorAll('img, b').length"), 0)
        self.assertIsNone(page.evaluate("window.breadInjected ?? null"))
        page.screenshot(os.path.join(OUTPUT, "web-error-box.png"))
        self.assertNotIn("/x", [event["request"]["url"][len(self.server.address) - 1:]
                                for event in page.events("Network.requestWillBeSent")])

    def test_error_box_is_modal_and_closes_by_ok_enter_and_escape(self):
        page = self.page
        open_ready(page, self.server.address)
        page.click("input.bread-control")
        page.type_text("1.5.")
        for way in ("Enter", "Escape", "OK"):
            with self.subTest(way=way):
                page.click("button.bread-control")
                box = page.evaluate("""new Promise((resolve) => {
                    const look = () => {
                        const box = document.querySelector('dialog[open]');
                        if (!box) return requestAnimationFrame(look);
                        resolve({
                            role: box.getAttribute('role'),
                            title: document.getElementById(box.getAttribute('aria-labelledby')).textContent,
                            text: document.getElementById(box.getAttribute('aria-describedby')).textContent,
                            buttons: [...box.querySelectorAll('button')].map((b) => b.textContent),
                            focused: document.activeElement.textContent,
                            modal: box.matches(':modal'),
                            icon: box.querySelectorAll('svg').length,
                        });
                    };
                    look();
                })""")
                self.assertEqual(box, {"role": "alertdialog", "title": "bread-transport",
                                       "text": "'1.5.' is not a valid floating point value.", "buttons": ["OK"],
                                       "focused": "OK", "modal": True, "icon": 1})
                # The gate: a press while the box is up starts nothing.
                page.evaluate("document.querySelector('button.bread-control').click()")
                self.assertEqual(page.evaluate("document.querySelectorAll('dialog').length"), 1)
                if way == "OK":
                    page.click("dialog button")
                else:
                    page.press(way)
                self.assertEqual(page.evaluate("document.querySelectorAll('dialog').length"), 0)
                self.assertEqual(page.evaluate("document.activeElement.textContent"), "Проверить",
                                 "the focus did not come back")

    def test_phone_sees_the_whole_form_scaled_and_solves_by_touch(self):
        phone = self.browser.new_page(390, 844, scale=3, mobile=True, touch=True)
        try:
            open_ready(phone, self.server.address)
            frame = phone.evaluate("(() => { const r = document.querySelector('.bread-frame')"
                                   ".getBoundingClientRect(); return [r.left, r.right, innerWidth]; })()")
            self.assertGreaterEqual(frame[0], 0)
            self.assertLessEqual(frame[1], frame[2])
            self.assertGreater(frame[1], frame[2] * 0.95, "the form is smaller than it need be")
            self.assertEqual(phone.evaluate("document.documentElement.scrollWidth <= innerWidth"), True)
            phone.tap("input.bread-control")
            phone.type_text("12,5")
            phone.tap("button.bread-control")
            shown = phone.evaluate("new Promise((resolve) => { const look = () => { const t = "
                                   "document.querySelectorAll('label.bread-control')[1].textContent; "
                                   "t ? resolve(t) : requestAnimationFrame(look); }; look(); })")
            self.assertEqual(shown, "= 12,5")
            phone.screenshot(os.path.join(OUTPUT, "web-phone.png"))
        finally:
            self.browser.send("Target.closeTarget", {"targetId": phone.target})

    def test_accessible_names_in_chromiums_tree(self):
        page = self.page
        open_ready(page, self.server.address)
        page.send("Accessibility.enable")
        nodes = page.send("Accessibility.getFullAXTree")["nodes"]

        def heard(role):
            return [(node.get("name", {}).get("value"), node.get("description", {}).get("value"))
                    for node in nodes if node.get("role", {}).get("value") == role and not node.get("ignored")]

        self.assertIn(("Число:", "Целое или десятичное число"), heard("textbox"))
        self.assertIn(("Пояснение", None), heard("textbox"))
        self.assertIn(("Проверить", None), heard("button"))

    def test_tab_order_as_set(self):
        page = self.page
        open_ready(page, self.server.address)
        page.click("textarea.bread-control")
        order = ["textarea"]
        for _ in range(2):
            page.press("Tab")
            order.append(page.evaluate("document.activeElement.localName"))
        self.assertEqual(order, ["textarea", "input", "button"])


class TDomModule(unittest.TestCase):
    """dom.js by itself, imported into the page: what the web peers rely on."""

    @classmethod
    def setUpClass(cls):
        cls.folder = copy_site()
        cls.server = Server(cls.folder)
        cls.browser = Chromium()
        cls.page = cls.browser.new_page()
        open_ready(cls.page, cls.server.address)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def run_in_page(self, body):
        """body runs as an async function on a fresh TDom (dom) whose events
        are recorded (events), with make(width, height) for a shown form and
        place(form, class, left, top, width, height) for a control."""
        return self.page.evaluate(f"""(async () => {{
            const {{ TDom, ControlClass: C, DomEvent: E }} = await import('./dom.js');
            const root = document.createElement('div');
            document.body.append(root);
            const dom = new TDom(root, 'probe');
            const events = [];
            dom.onEvent = (control, event) => events.push([control, event]);
            const make = (width, height) => {{
                const form = dom.createForm();
                dom.setBounds(form, 0, 0, width, height);
                dom.showForm(form, true);
                return form;
            }};
            const place = (form, controlClass, left, top, width, height) => {{
                const control = dom.createControl(form, controlClass);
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
            const bounds = made.map((n) => { const r = dom.element(n)
                .getBoundingClientRect(); return [r.left - origin.left, r.top - origin.top, r.width, r.height]; });
            const kinds = made.map((n) => dom.element(n).localName);
            // The button, made after the memo, lies above it where they overlap.
            const top = document.elementFromPoint(origin.left + 60, origin.top + 80).localName;
            return { made, bounds, kinds, top };
        """)
        self.assertEqual(placed["made"], [2, 3, 4, 5])
        self.assertEqual(placed["bounds"], [[10, 20, 50, 24], [40, 20, 33, 21], [5, 60, 200, 100], [30, 70, 75, 25]])
        self.assertEqual(placed["kinds"], ["label", "input", "textarea", "button"])
        self.assertEqual(placed["top"], "button")

    def test_every_text_is_set_and_read_as_text(self):
        markup = json.dumps(MARKUP + " \u2068x\u2069 ")
        texts = self.run_in_page(f"""
            const form = make(300, 200);
            const markup = {markup};
            const rows = [C.Label, C.Edit, C.Memo, C.Button].map((c) => place(form, c, 0, 0, 50, 20));
            rows.forEach((n) => dom.setText(n, markup));
            dom.setText(form, 'Заголовок <i>');
            return {{ back: rows.map((n) => dom.text(n) === markup), title: document.title,
                      elements: document.querySelectorAll('.bread-form img, .bread-form b, .bread-form i').length }};
        """)
        self.assertEqual(texts, {"back": [True, True, True, True], "title": "Заголовок <i>", "elements": 0})

    def test_clicks_and_typing_come_back_as_events(self):
        events = self.run_in_page("""
            const form = make(300, 200);
            const button = place(form, C.Button, 0, 0, 75, 25);
            const edit = place(form, C.Edit, 0, 40, 75, 25);
            const label = place(form, C.Label, 0, 80, 75, 25);
            dom.element(button).click();
            const input = dom.element(edit);
            input.value = '7';
            input.dispatchEvent(new Event('input'));
            dom.element(label).click();
            dom.setText(edit, '8');  // the program's own change is no event
            return { events, expected: [[button, E.Click], [edit, E.Input]] };
        """)
        self.assertEqual(events["events"], events["expected"])

    def test_names_descriptions_labels_and_tab_order(self):
        tied = self.run_in_page("""
            const form = make(300, 200);
            const label = place(form, C.Label, 0, 0, 75, 25);
            const edit = place(form, C.Edit, 80, 0, 75, 25);
            const result = place(form, C.Label, 0, 40, 75, 25);
            const caption = place(form, C.Label, 0, 80, 75, 25);
            dom.setLabelFor(label, edit);
            dom.setLabelFor(caption, result);
            dom.setAccessibleName(edit, 'Имя');
            dom.setAccessibleDescription(edit, 'Описание');
            const input = dom.element(edit);
            const described = document.getElementById(input.getAttribute('aria-describedby')).textContent;
            const first = [input.getAttribute('aria-label'), described, dom.element(label).htmlFor,
                           dom.element(result).getAttribute('aria-labelledby')];
            dom.setAccessibleName(edit, '');
            dom.setAccessibleDescription(edit, '');
            dom.setTabOrder(edit, 0);
            const second = [input.hasAttribute('aria-label'), input.hasAttribute('aria-describedby'), input.tabIndex,
                            dom.element(label).tabIndex];
            return { first, second, ids: [`probe-${edit}`, `probe-${caption}`] };
        """)
        self.assertEqual(tied["first"], ["Имя", "Описание", tied["ids"][0], tied["ids"][1]])
        self.assertEqual(tied["second"], [False, False, 1, -1])

    def test_error_box_closes_once_and_gives_the_focus_back(self):
        closed = self.run_in_page("""
            const form = make(300, 200);
            const button = place(form, C.Button, 0, 0, 75, 25);
            dom.focus(button);
            const box = dom.showErrorBox('Заголовок', '<b>текст</b>');
            const inside = document.activeElement.textContent;
            const dialog = dom.element(box);
            const shown = dialog.querySelector('p').textContent;
            dialog.querySelector('button').click();
            dom.closeBox(box);  // a second close changes nothing
            return { inside, shown, events, expected: [[box, E.BoxClosed]], focused: dom.focused(), button,
                     left: document.querySelectorAll('dialog').length };
        """)
        self.assertEqual(closed["inside"], "OK")
        self.assertEqual(closed["shown"], "<b>текст</b>")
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
            const form = dom.createForm();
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
            return [0, 1, 2, 3, -1].map((line) => dom.lineTop(memo, line));
        """)
        self.assertEqual(tops[0], 6)
        self.assertEqual(tops[1], 30)
        self.assertGreater(tops[2], 30 + 24, "the wrapped line takes more than one")
        self.assertEqual((tops[2] - tops[1]) % 24, 0)
        self.assertEqual(tops[3:], [-1, -1])

    def test_leaving_the_page_asks_each_shown_form_to_close(self):
        asked = self.run_in_page("""
            const shown = make(300, 200);
            const hidden = dom.createForm();
            dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
            return { events, expected: [[shown, E.CloseRequested]] };
        """)
        self.assertEqual(asked["events"], asked["expected"])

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
        self.browser = Chromium()

    def tearDown(self):
        self.browser.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_opens_without_its_host_after_the_first_visit(self):
        page = self.browser.new_page()
        with Server(self.folder) as server:
            open_ready(page, server.address)
            self.assertEqual(wait_offline_copy(page), [f"bread-transport-{site_version(self.folder)}"])
            address = server.address
        page.open(address)  # the host is gone
        page.wait_ready()
        self.assertTrue(page.evaluate("crossOriginIsolated"))
        self.assertEqual(page.evaluate("document.querySelectorAll('.bread-control').length"), 6)
        page.screenshot(os.path.join(OUTPUT, "web-offline.png"))

    def test_a_host_without_the_two_headers_gets_them_from_the_offline_copy(self):
        page = self.browser.new_page()
        with Server(self.folder, isolation=False) as server:
            page.open(server.address)
            self.assertFalse(page.evaluate("crossOriginIsolated"))
            self.assertIn("Cross-Origin-Opener-Policy", page.evaluate(
                "new Promise((resolve) => { const s = document.getElementById('bread-status'); const look = () =>"
                " s.hidden ? requestAnimationFrame(look) : resolve(s.textContent); look(); })"))
            wait_offline_copy(page)
            open_ready(page, server.address)
            self.assertTrue(page.evaluate("crossOriginIsolated"))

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
        try:
            with Server(folder) as server:
                for language, separator in (("ru-RU", ","), ("en-US", ".")):
                    with self.subTest(language=language), Chromium(language=language) as browser:
                        page = browser.new_page()
                        open_ready(page, server.address)
                        self.assertIn(f"«{separator}»", page.evaluate("document.body.innerText"))
                        # Told of a change, the program reads it again.
                        other = "en-US" if language == "ru-RU" else "ru-RU"
                        page.send("Network.setUserAgentOverride", {"userAgent": page.evaluate("navigator.userAgent"),
                                                                   "acceptLanguage": other})
                        page.evaluate("dispatchEvent(new Event('languagechange'))")
                        self.assertIn(f"«{'.' if separator == ',' else ','}»", page.evaluate("document.body.innerText"))
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SITE, OUTPUT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(OUTPUT, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
