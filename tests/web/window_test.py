#!/usr/bin/env python3
"""The program's window in the page (the form library's web backend), in
headless Chromium:

  window_test.py SITE OUTPUT [unittest arguments]

A solve typed and clicked as a user does, and a bad number's error box; the
screenshots go to OUTPUT."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Chromium, Server  # noqa: E402

SITE = OUTPUT = None

# The entries in the order the layout makes them (Edit1 .. Edit8) and what a
# user types into each: 3, 2, 4, 1 kilograms and costs 5, 1, 1, 5.
TYPED = ["1", "4", "3", "2", "5", "1", "1", "5"]


def entry(number):
    return f"document.querySelectorAll('input.bread-control')[{number}]"


class TWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="bread-window-")
        shutil.rmtree(cls.folder)
        shutil.copytree(SITE, cls.folder)
        cls.server = Server(cls.folder)
        cls.browser = Chromium()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.page = self.browser.new_page()
        self.page.open(self.server.address)
        self.page.wait_ready()

    def tearDown(self):
        self.browser.send("Target.closeTarget", {"targetId": self.page.target})

    def type_task(self, texts):
        for number, text in enumerate(texts):
            x, y = self.page.evaluate(f"(() => {{ const r = {entry(number)}.getBoundingClientRect(); "
                                      "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
            for kind in ("mousePressed", "mouseReleased"):
                self.page.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                            "clickCount": 1})
            self.page.type_text(text)

    def test_a_solve_typed_and_clicked(self):
        self.type_task(TYPED)
        self.page.click("button.bread-control")
        shown = self.page.evaluate("""new Promise((resolve) => {
            const labels = () => [...document.querySelectorAll('label.bread-control')];
            const answer = () => labels().map((l) => l.textContent).filter((t) => /^-?[0-9]/.test(t));
            const look = () => answer().length === 5 ? resolve(answer()) : requestAnimationFrame(look);
            look();
        })""")
        # Label6 (the cost), then Label10, Label7, Label8, Label9 in the layout's order.
        self.assertEqual(shown, ["13 у.е.", "0 килограмм хлеба.", "2 килограмм хлеба.", "1 килограмм хлеба.",
                                 "2 килограмм хлеба."])
        self.page.screenshot(os.path.join(OUTPUT, "web-window-after-solve.png"))

    def test_a_bad_number_in_the_error_box(self):
        self.type_task(TYPED[:4] + ["1.5"] + TYPED[5:])
        self.page.click("button.bread-control")
        box = self.page.evaluate("""new Promise((resolve) => {
            const look = () => { const box = document.querySelector('dialog[open]');
                box ? resolve([box.querySelector('h2').textContent, box.querySelector('p').textContent])
                    : requestAnimationFrame(look); };
            look();
        })""")
        self.assertEqual(box, ["bread-transport", "'1.5' is not a valid floating point value."])
        self.page.screenshot(os.path.join(OUTPUT, "web-window-error-box.png"))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SITE, OUTPUT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(OUTPUT, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
