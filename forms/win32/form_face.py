#!/usr/bin/env python3
"""Makes the face the Win32 backend carries for the layouts' "MS Sans Serif"
(forms/win32/Win32Fonts.h) out of the face the Qt build carries (PT Sans):

  form_face.py SOURCE.ttf OUTPUT.ttf FAMILY WIN_ASCENT WIN_DESCENT WIDTH


A multi-line EDIT spaces its lines by its font's height (tmHeight, which GDI
takes from OS/2 usWinAscent + usWinDescent), and the layout places the
statement's entries on lines 24 pixels apart at a character height of 21
(MS Sans Serif's own proportions: 13 pixels of line for 11 of character).
PT Sans's own line is 27 pixels there. So its Windows line metrics (OS/2
usWinAscent/usWinDescent, and hhea's to match) are set to the given values,
in font units; the outlines stay as they are.

The layout's entries sit over runs of spaces in the statement, placed for text
laid out with fractional advances and kerning (as Qt draws it). An EDIT draws
with whole-pixel advances and no kerning, which makes the text before a blank
some 2 % wider, enough to push the later blanks from under their entries. So
every advance width but the spaces' is scaled by WIDTH (per mille): the
letters sit a little closer, the blanks keep their width, and the runs land
under the entries again. The device-specific tables (hdmx, LTSH), which hold
the old advances, are dropped; the system works the advances out anew.

The licence of PT Sans lets a modified copy be distributed only under a name
that is not PT Sans's, with the licence beside it: the family is renamed to
FAMILY throughout the naming table (its licence text, record 13, stays), and
the digital signature, no longer valid, is dropped. Table checksums and the
head table's checksum adjustment are computed anew.
"""

import struct
import sys

# Naming table records that name the face; the rest (copyright, trademark,
# designer, licence) stay as they are.
FAMILY_RECORDS = {1, 4, 16, 18, 21}  # family, full name, typographic and compatible names
SUBFAMILY = "Regular"
SPACES = (0x0020, 0x00A0)


class FaceError(Exception):
    pass


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def read_tables(font):
    if len(font) < 12:
        raise FaceError("not a TrueType font")
    version, count = struct.unpack(">IH", font[:6])
    if version not in (0x00010000, 0x74727565):
        raise FaceError("not a TrueType font")
    tables = {}
    for index in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * index:28 + 16 * index])
        tables[tag] = bytearray(font[offset:offset + length])
    return version, tables


def encode(platform, text):
    return text.encode("utf-16-be") if platform in (0, 3) else text.encode("mac_roman")


def renamed(name, family):
    fmt, count, storage = struct.unpack(">HHH", name[:6])
    if fmt != 0:
        raise FaceError(f"naming table format {fmt} is not handled")
    postscript = family.replace(" ", "") + "-" + SUBFAMILY
    records = []
    for index in range(count):
        platform, encoding, language, record, length, offset = struct.unpack(
            ">HHHHHH", name[6 + 12 * index:18 + 12 * index])
        data = bytes(name[storage + offset:storage + offset + length])
        if record in FAMILY_RECORDS:
            data = encode(platform, family)
        elif record == 3:
            data = encode(platform, f"{family} {SUBFAMILY}")
        elif record == 6:
            data = encode(platform, postscript)
        records.append((platform, encoding, language, record, data))
    header = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    entries = b""
    strings = b""
    for platform, encoding, language, record, data in records:
        entries += struct.pack(">HHHHHH", platform, encoding, language, record, len(data), len(strings))
        strings += data
    return bytearray(header + entries + strings)


def space_glyphs(cmap):
    """The glyphs of SPACES, from the Windows Unicode subtable (format 4)."""
    count = struct.unpack(">H", cmap[2:4])[0]
    for index in range(count):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * index:12 + 8 * index])
        if (platform, encoding) != (3, 1) or struct.unpack(">H", cmap[offset:offset + 2])[0] != 4:
            continue
        segments = struct.unpack(">H", cmap[offset + 6:offset + 8])[0] // 2
        table = offset + 14

        def array(position, kind="H"):
            at = table + position * 2 * segments
            return struct.unpack(f">{segments}{kind}", cmap[at + (2 if position else 0):at + (2 if position else 0) + 2 * segments])

        ends, starts, deltas, ranges = array(0), array(1), array(2, "h"), array(3)
        glyphs = set()
        for code in SPACES:
            for segment in range(segments):
                if starts[segment] <= code <= ends[segment]:
                    if ranges[segment] == 0:
                        glyphs.add((code + deltas[segment]) & 0xFFFF)
                    else:
                        at = table + 2 + 6 * segments + 2 * segment + ranges[segment] + 2 * (code - starts[segment])
                        glyph = struct.unpack(">H", cmap[at:at + 2])[0]
                        glyphs.add((glyph + deltas[segment]) & 0xFFFF if glyph else 0)
                    break
        return glyphs - {0}
    raise FaceError("the font has no Windows Unicode character map")


def narrowed(tables, width):
    """Advance widths but the spaces' times width / 1000."""
    metrics = struct.unpack(">H", tables[b"hhea"][34:36])[0]
    spaces = space_glyphs(bytes(tables[b"cmap"]))
    hmtx = tables[b"hmtx"]
    widest = 0
    for glyph in range(metrics):
        advance = struct.unpack(">H", hmtx[4 * glyph:4 * glyph + 2])[0]
        if glyph not in spaces:
            advance = (advance * width + 500) // 1000
            struct.pack_into(">H", hmtx, 4 * glyph, advance)
        widest = max(widest, advance)
    struct.pack_into(">H", tables[b"hhea"], 10, widest)  # advanceWidthMax
    average = struct.unpack(">h", tables[b"OS/2"][2:4])[0]
    struct.pack_into(">h", tables[b"OS/2"], 2, (average * width + 500) // 1000)  # xAvgCharWidth
    for stale in (b"hdmx", b"LTSH"):
        tables.pop(stale, None)


def make_face(font, family, ascent, descent, width):
    if "PT Sans" in family:
        raise FaceError("a modified PT Sans may not carry its name")
    version, tables = read_tables(font)
    for tag in (b"OS/2", b"hhea", b"head", b"name", b"hmtx", b"cmap"):
        if tag not in tables:
            raise FaceError(f"the font has no {tag.decode()} table")
    struct.pack_into(">HH", tables[b"OS/2"], 74, ascent, descent)
    struct.pack_into(">hhh", tables[b"hhea"], 4, ascent, -descent, 0)
    tables[b"name"] = renamed(tables[b"name"], family)
    tables.pop(b"DSIG", None)
    if not 500 <= width <= 1000:
        raise FaceError(f"a width of {width} per mille is no narrowing")
    narrowed(tables, width)
    struct.pack_into(">I", tables[b"head"], 8, 0)  # checkSumAdjustment, computed below

    tags = sorted(tables)
    count = len(tags)
    power = 1
    while power * 2 <= count:
        power *= 2
    header = struct.pack(">IHHHH", version, count, power * 16, power.bit_length() - 1, count * 16 - power * 16)
    offset = 12 + 16 * count
    directory = b""
    body = b""
    for tag in tags:
        data = bytes(tables[tag])
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    result = bytearray(header + directory + body)
    head_at = 12 + 16 * count + sum(len(tables[tag]) + (-len(tables[tag]) % 4) for tag in tags[:tags.index(b"head")])
    struct.pack_into(">I", result, head_at + 8, (0xB1B0AFBA - checksum(bytes(result))) & 0xFFFFFFFF)
    return bytes(result)


def main(arguments):
    if len(arguments) != 6:
        print("usage: form_face.py SOURCE.ttf OUTPUT.ttf FAMILY WIN_ASCENT WIN_DESCENT WIDTH", file=sys.stderr)
        return 2
    source, output, family, ascent, descent, width = arguments
    try:
        with open(source, "rb") as file:
            face = make_face(file.read(), family, int(ascent), int(descent), int(width))
    except (FaceError, ValueError, struct.error) as error:
        print(f"{source}: {error}", file=sys.stderr)
        return 1
    with open(output, "wb") as file:
        file.write(face)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
