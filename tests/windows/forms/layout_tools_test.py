#!/usr/bin/env python3
"""The build-time tools of the Win32 backend, on any machine: the layout
resource made from a .ui (forms/win32/layout_resource.py), and the carried
face made from PT Sans (forms/win32/form_face.py).

  layout_tools_test.py ROOT        (ROOT: the checkout)
"""

import os
import struct
import sys
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../.."))
sys.path.insert(0, os.path.join(ROOT, "forms", "win32"))

import form_face  # noqa: E402
import layout_resource  # noqa: E402


def unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"t": "\t", "n": "\n", "r": "\r"}.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def records(resource):
    return [[unescape(field) for field in line.split("\t")] for line in resource.splitlines()]


def controls(resource):
    """Each control's records by name, in order."""
    found, current = [], None
    for record in records(resource):
        if record[0] == "control":
            current = (record[2], record[1], [])
            found.append(current)
        elif record[0] == "tabstop":
            current = None
        elif current:
            current[2].append(record)
    return found


def form(widgets, tabstops=""):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>TTest</class>
<widget class="QWidget" name="Test">
 <property name="geometry"><rect><x>1</x><y>2</y><width>300</width><height>200</height></rect></property>
 <property name="windowTitle"><string>Test</string></property>
 <property name="FontHeight" stdset="0"><number>-11</number></property>
 {widgets}
</widget>
<tabstops>{tabstops}</tabstops>
</ui>"""


LABEL = """<widget class="TLabel" name="Label1">
 <property name="geometry"><rect><x>8</x><y>9</y><width>50</width><height>24</height></rect></property>
 <property name="text"><string>{text}</string></property>
 {extra}
</widget>"""


class StoredLayoutTest(unittest.TestCase):
    """The program's own layout, as the window is made of it."""

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(ROOT, "ui", "Unit1.ui"), encoding="utf-8") as file:
            cls.resource = layout_resource.convert(file.read())
        cls.controls = controls(cls.resource)

    def test_form_and_creation_order(self):
        self.assertEqual(records(self.resource)[:5], [
            ["form", "TForm1", "Form1"], ["bounds", "328", "206", "753", "745"], ["caption", "Form1"],
            ["color", "clBtnFace"], ["font", "MS Sans Serif", "-11", "clWindowText", "DEFAULT_CHARSET", ""]])
        self.assertEqual([name for name, _, _ in self.controls], [
            "Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label10", "Label7", "Label8", "Label9",
            "Label11", "Label12", "Label13", "Label14", "Button1", "Memo1", "Edit1", "Edit2", "Edit3", "Edit4",
            "Edit5", "Edit6", "Edit7", "Edit8"])

    def test_tab_order(self):
        stops = [record[1] for record in records(self.resource) if record[0] == "tabstop"]
        self.assertEqual(stops, ["Button1", "Memo1"] + [f"Edit{n}" for n in range(1, 9)])

    def test_fonts_resolved(self):
        fonts = {name: next(r for r in recs if r[0] == "font") for name, _, recs in self.controls}
        big = ["font", "MS Sans Serif", "-21", "clWindowText", "DEFAULT_CHARSET", ""]
        window = ["font", "MS Sans Serif", "-11", "clWindowText", "DEFAULT_CHARSET", ""]
        for name, expected in (("Label1", big), ("Memo1", big), ("Label6", big), ("Button1", window),
                               ("Edit3", window), ("Edit8", window)):
            self.assertEqual(fonts[name], expected, name)

    def test_memo_lines_keep_their_spaces(self):
        name, _, own = self.controls[15]
        self.assertEqual(name, "Memo1")
        memo = {record[0]: record for record in own if record[0] != "line"}
        lines = [record[1] for record in own if record[0] == "line"]
        self.assertEqual(len(lines), 7)
        self.assertEqual(lines[2], "вывозят             кг хлеба, а со второго -         кг ")
        self.assertEqual(lines[6], "чтобы их стоимость была минимальной.")
        self.assertEqual(memo["linepitch"], ["linepitch", "24"])
        self.assertEqual(memo["textorigin"], ["textorigin", "3", "8"])

    def test_memo_holds_its_lines_and_ends_above_the_next_caption(self):
        by_name = {name: recs for name, _, recs in self.controls}
        memo = {record[0]: record for record in by_name["Memo1"]}
        top, height = int(memo["bounds"][2]), int(memo["bounds"][4])
        lines = sum(1 for record in by_name["Memo1"] if record[0] == "line")
        text_top = int(memo["textorigin"][2])
        pitch = int(memo["linepitch"][1])
        # The last line's box inside the memo, with as much below it as the
        # text has above it (that space takes the frame, and the descenders
        # of a face whose cell is taller than the pitch).
        self.assertGreaterEqual(height, text_top + lines * pitch + text_top)
        self.assertEqual(memo["bounds"], ["bounds", "64", "16", "449", "184"])
        label11 = next(record for record in by_name["Label11"] if record[0] == "bounds")
        self.assertLessEqual(top + height, int(label11[2]))

    def test_texts_names_buddies_and_handler(self):
        by_name = {name: recs for name, _, recs in self.controls}
        self.assertIn(["text", "Со второго склада в первую школу перевезут: "], by_name["Label3"])
        self.assertIn(["buddy", "Label9"], by_name["Label3"])
        self.assertIn(["text", ""], by_name["Label6"])
        self.assertIn(["name", "Первый склад: вывоз в день, кг"], by_name["Edit3"])
        self.assertIn(["onclick", "Button1Click"], by_name["Button1"])
        self.assertIn(["text", "Решить"], by_name["Button1"])


class LayoutRulesTest(unittest.TestCase):
    def test_texts_that_need_escaping_come_back_as_they_were(self):
        text = "a\tb\\nc\nd\re"
        resource = layout_resource.convert(form(LABEL.format(text="a&#9;b\\nc&#10;d&#13;e", extra="")))
        self.assertEqual(controls(resource)[0][2][2], ["text", text])
        self.assertEqual(len(resource.splitlines()), 5 + 1 + 4)  # form, the control, its records

    def test_parent_font_off_takes_the_form_font_with_its_own_over_it(self):
        extra = """<property name="ParentFont" stdset="0"><bool>false</bool></property>
                   <property name="FontStyle" stdset="0"><string>[fsItalic, fsBold]</string></property>"""
        font = controls(layout_resource.convert(form(LABEL.format(text="x", extra=extra))))[0][2][1]
        self.assertEqual(font, ["font", "MS Sans Serif", "-11", "clWindowText", "DEFAULT_CHARSET", "fsBold,fsItalic"])

    def test_refused_layouts(self):
        cases = [
            ("a buddy naming no control", LABEL.format(text="x", extra="<property name='buddy'><cstring>Edit9</cstring></property>"), "", "Edit9"),
            ("font height 0", LABEL.format(text="x", extra="<property name='FontHeight' stdset='0'><number>0</number></property>"), "", "font height 0"),
            ("an unknown colour", LABEL.format(text="x", extra="<property name='FontColor' stdset='0'><string>clRed</string></property>"), "", "clRed"),
            ("an unknown style", LABEL.format(text="x", extra="<property name='FontStyle' stdset='0'><string>fsWide</string></property>"), "", "fsWide"),
            ("a property this backend would drop", LABEL.format(text="x", extra="<property name='toolTip'><string>t</string></property>"), "", "toolTip"),
            ("a class that is no control", "<widget class='QSlider' name='Slider1'/>", "", "QSlider"),
            ("two controls of one name", LABEL.format(text="x", extra="") * 2, "", "name of its own"),
            ("a tab stop naming no control", LABEL.format(text="x", extra=""), "<tabstop>Edit1</tabstop>", "Edit1"),
            ("a tab stop twice", LABEL.format(text="x", extra=""), "<tabstop>Label1</tabstop><tabstop>Label1</tabstop>", "twice"),
            ("no geometry", "<widget class='TEdit' name='Edit1'/>", "", "geometry"),
        ]
        for name, widgets, stops, message in cases:
            with self.subTest(name):
                with self.assertRaises(layout_resource.LayoutError) as raised:
                    layout_resource.convert(form(widgets, stops))
                self.assertIn(message, str(raised.exception))


def read_font(data):
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for index in range(count):
        tag, checksum, offset, length = struct.unpack(">4sIII", data[12 + 16 * index:28 + 16 * index])
        tables[tag] = (checksum, data[offset:offset + length])
    return tables


class FormFaceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(ROOT, "forms", "qt", "fonts", "PTSans-Regular.ttf"), "rb") as file:
            cls.source = file.read()
        cls.face = form_face.make_face(cls.source, "Form Sans", 910, 228, 940)
        cls.tables = read_font(cls.face)
        cls.original = read_font(cls.source)

    def test_checksums_hold(self):
        for tag, (checksum, data) in self.tables.items():
            if tag != b"head":
                self.assertEqual(checksum, form_face.checksum(data), tag)
        self.assertEqual(form_face.checksum(self.face), 0xB1B0AFBA)

    def test_line_metrics(self):
        os2 = self.tables[b"OS/2"][1]
        self.assertEqual(struct.unpack(">HH", os2[74:78]), (910, 228))
        self.assertEqual(struct.unpack(">hhh", self.tables[b"hhea"][1][4:10]), (910, -228, 0))

    def test_renamed_and_stale_tables_gone(self):
        names = self.tables[b"name"][1]
        self.assertNotIn("PT Sans".encode("utf-16-be"), names[:names.find("ParaType Ltd grants".encode("utf-16-be"))]
                         .replace("PT Sans is a trademark".encode("utf-16-be"), b"")
                         .replace("PT Sans is a type family".encode("utf-16-be"), b""))
        self.assertIn("Form Sans".encode("utf-16-be"), names)
        for tag in (b"DSIG", b"hdmx", b"LTSH"):
            self.assertNotIn(tag, self.tables)
        self.assertEqual(self.tables[b"glyf"][1], self.original[b"glyf"][1])

    def test_letters_closer_spaces_as_they_were(self):
        cmap = self.tables[b"cmap"][1]
        spaces = form_face.space_glyphs(cmap)
        self.assertEqual(len(spaces), 2)
        new, old = self.tables[b"hmtx"][1], self.original[b"hmtx"][1]
        advance = lambda table, glyph: struct.unpack(">H", table[4 * glyph:4 * glyph + 2])[0]
        for glyph in spaces:
            self.assertEqual(advance(new, glyph), advance(old, glyph))
        letter = next(g for g in range(1, 200) if g not in spaces and advance(old, g) > 400)
        self.assertEqual(advance(new, letter), (advance(old, letter) * 940 + 500) // 1000)

    def test_refuses_the_original_name(self):
        with self.assertRaises(form_face.FaceError):
            form_face.make_face(self.source, "PT Sans Form", 910, 228, 940)


if __name__ == "__main__":
    unittest.main()
