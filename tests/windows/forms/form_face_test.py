#!/usr/bin/env python3
"""The build-time tool of the Win32 backend, on any machine: the carried
face made from PT Sans (forms/win32/form_face.py). The layout needs no tool:
the .ui travels as it is and the form library reads it.

  form_face_test.py ROOT        (ROOT: the checkout)
"""

import os
import struct
import sys
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../.."))
sys.path.insert(0, os.path.join(ROOT, "forms", "win32"))

import form_face  # noqa: E402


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
