#!/usr/bin/env python3
"""Turns a stored layout (a Qt Designer .ui, as forms/qt/FormLoader.h
describes it) into the layout resource the Win32 backend loads
(forms/win32/FormLoader.h): one record a line, its fields separated by tabs.

  layout_resource.py LAYOUT.ui OUTPUT

The .ui stays the one layout of the program; this only rewrites it into a form
that needs no XML reader at run time. Everything that decides what the window
looks like is checked here, so that a layout the Qt loader would refuse (a
buddy naming no control, a font height of 0, an unknown colour or style) or a
property this backend would silently drop stops the build instead.

The resource, line by line (fields escaped: backslash, tab, newline and
carriage return as \\\\, \\t, \\n, \\r):

  form <Class> <Name>               first line
  bounds <left> <top> <width> <height>
  caption <text>
  color <colour name>
  font <face> <height> <colour> <charset> <styles>   styles: "fsBold,fsItalic"...
  control <Class> <Name>            then its own records, up to the next control
  text <text>                       a label's caption, a button's, an entry's text
  autosize 0|1
  line <text>                       a memo's lines, in order
  linepitch <pixels>
  textorigin <left> <top>
  name <text>                       accessibleName
  description <text>                accessibleDescription
  buddy <control>                   a label: the control it is the caption of
  onclick <handler>
  tabstop <control>                 after the controls, in the tab order

Every control gets its font resolved: the form's, or (ParentFont off) the
form's with the control's own Font* properties over it, as the Qt loader
builds it.
"""

import sys
import xml.etree.ElementTree as ET

CONTROL_CLASSES = ("TLabel", "TEdit", "TMemo", "TButton")
COLOURS = ("clBtnFace", "clBtnText", "clWindow", "clWindowText", "clBlack", "clWhite")
STYLES = ("fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
FONT_PROPERTIES = ("FontName", "FontHeight", "FontColor", "FontCharset", "FontStyle")
# What each kind of widget may carry; anything else would be lost on Windows.
FORM_PROPERTIES = {"geometry", "windowTitle", "Color"} | set(FONT_PROPERTIES)
COMMON = {"geometry", "accessibleName", "accessibleDescription", "ParentFont"} | set(FONT_PROPERTIES)
CONTROL_PROPERTIES = {
    "TLabel": COMMON | {"text", "buddy", "AutoSize"},
    "TEdit": COMMON | {"text"},
    "TMemo": COMMON | {"Lines", "LinePitch", "TextLeft", "TextTop"},
    "TButton": COMMON | {"text", "OnClick"},
}
# Where a memo's text starts when the layout does not say (the Qt TMemo's).
DEFAULT_TEXT_ORIGIN = (3, 2)


class LayoutError(Exception):
    pass


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def record(*fields):
    return "\t".join(escape(str(field)) for field in fields)


def value(prop, where):
    """The value of a <property>: text, number, bool, rect or string list."""
    children = list(prop)
    if len(children) != 1:
        raise LayoutError(f"{where}: property {prop.get('name')} holds {len(children)} values")
    node = children[0]
    if node.tag in ("string", "cstring"):
        return node.text or ""
    if node.tag == "number":
        try:
            return int((node.text or "").strip())
        except ValueError:
            raise LayoutError(f"{where}: property {prop.get('name')} is no number") from None
    if node.tag == "bool":
        text = (node.text or "").strip()
        if text not in ("true", "false"):
            raise LayoutError(f"{where}: property {prop.get('name')} is no bool")
        return text == "true"
    if node.tag == "rect":
        fields = {child.tag: int((child.text or "0").strip()) for child in node}
        return tuple(fields.get(name, 0) for name in ("x", "y", "width", "height"))
    if node.tag == "stringlist":
        return [child.text or "" for child in node if child.tag == "string"]
    raise LayoutError(f"{where}: property {prop.get('name')} has a <{node.tag}>, which this backend does not read")


def properties(widget, allowed, where):
    found = {}
    for prop in widget.findall("property"):
        name = prop.get("name")
        if name not in allowed:
            raise LayoutError(f"{where}: property {name} is not one this backend shows")
        found[name] = value(prop, where)
    return found


def expect(found, name, kind, where):
    if name in found and not isinstance(found[name], kind):
        raise LayoutError(f"{where}: {name} is of the wrong kind")
    return found.get(name)


def styles(text, where):
    text = text.strip()
    if text.startswith("[") and text.endswith("]"):
        text = text[1:-1]
    flags = []
    for part in text.split(","):
        flag = part.strip()
        if not flag:
            continue
        if flag not in STYLES:
            raise LayoutError(f"{where}: unknown font style '{flag}'")
        if flag not in flags:
            flags.append(flag)
    return ",".join(flag for flag in STYLES if flag in flags)


def colour(name, where):
    if name not in COLOURS:
        raise LayoutError(f"{where}: unknown colour '{name}'")
    return name


def font(found, base, where):
    """base with the Font* properties of found over it."""
    result = dict(base)
    if "FontName" in found:
        result["face"] = expect(found, "FontName", str, where)
    if "FontHeight" in found:
        height = expect(found, "FontHeight", int, where)
        if height == 0:
            raise LayoutError(f"{where}: font height 0")
        result["height"] = height
    if "FontColor" in found:
        result["color"] = colour(expect(found, "FontColor", str, where), where)
    if "FontCharset" in found:
        result["charset"] = expect(found, "FontCharset", str, where)
    if "FontStyle" in found:
        result["styles"] = styles(expect(found, "FontStyle", str, where), where)
    return result


def font_record(font):
    return record("font", font["face"], font["height"], font["color"], font["charset"], font["styles"])


def bounds(found, where):
    rect = expect(found, "geometry", tuple, where)
    if rect is None:
        raise LayoutError(f"{where}: no geometry")
    if rect[2] < 0 or rect[3] < 0:
        raise LayoutError(f"{where}: negative size")
    return record("bounds", *rect)


def convert(text):
    """The resource for the .ui in text; raises LayoutError."""
    try:
        root = ET.fromstring(text)
    except ET.ParseError as error:
        raise LayoutError(f"not a readable layout: {error}") from None
    class_name = (root.findtext("class") or "").strip()
    top = root.find("widget")
    if not class_name or top is None:
        raise LayoutError("the layout names no form class or has no top widget")
    form_name = top.get("name") or ""
    where = form_name or class_name
    found = properties(top, FORM_PROPERTIES, where)
    # What the form's font is where the layout says nothing (the Qt default
    # is no help on Windows): the stored face's usual window font.
    form_font = font(found, {"face": "MS Sans Serif", "height": -11, "color": "clWindowText",
                             "charset": "DEFAULT_CHARSET", "styles": ""}, where)
    lines = [record("form", class_name, form_name), bounds(found, where),
             record("caption", expect(found, "windowTitle", str, where) or ""),
             record("color", colour(expect(found, "Color", str, where) or "clBtnFace", where)),
             font_record(form_font)]

    names = []
    buddies = []
    for widget in top:
        if widget.tag != "widget":
            continue
        kind = widget.get("class")
        name = widget.get("name") or ""
        where = f"{form_name}.{name}"
        if kind not in CONTROL_CLASSES:
            raise LayoutError(f"{where}: class {kind} is none of {', '.join(CONTROL_CLASSES)}")
        if any(child.tag == "widget" for child in widget):
            raise LayoutError(f"{where}: controls inside controls are not supported")
        if not name or name in names:
            raise LayoutError(f"{where}: every control needs a name of its own")
        names.append(name)
        found = properties(widget, CONTROL_PROPERTIES[kind], where)
        parent_font = expect(found, "ParentFont", bool, where)
        own_font = form_font if parent_font else font(found, form_font, where)
        lines += [record("control", kind, name), bounds(found, where), font_record(own_font)]
        if kind in ("TLabel", "TEdit", "TButton"):
            lines.append(record("text", expect(found, "text", str, where) or ""))
        if kind == "TLabel":
            lines.append(record("autosize", 0 if expect(found, "AutoSize", bool, where) is False else 1))
            buddy = (expect(found, "buddy", str, where) or "").strip()
            if buddy:
                buddies.append((name, buddy))
                lines.append(record("buddy", buddy))
        if kind == "TMemo":
            for line in expect(found, "Lines", list, where) or []:
                lines.append(record("line", line))
            pitch = expect(found, "LinePitch", int, where)
            if pitch is not None:
                if pitch < 0:
                    raise LayoutError(f"{where}: negative line pitch")
                lines.append(record("linepitch", pitch))
            left = expect(found, "TextLeft", int, where)
            top_ = expect(found, "TextTop", int, where)
            lines.append(record("textorigin", DEFAULT_TEXT_ORIGIN[0] if left is None else left,
                                DEFAULT_TEXT_ORIGIN[1] if top_ is None else top_))
        for prop, key in (("accessibleName", "name"), ("accessibleDescription", "description")):
            text = expect(found, prop, str, where)
            if text:
                lines.append(record(key, text))
        handler = expect(found, "OnClick", str, where)
        if handler:
            lines.append(record("onclick", handler))

    for label, buddy in buddies:
        if buddy not in names:
            raise LayoutError(f"{form_name}.{label}.buddy names '{buddy}', which is not a control of the form")
    stops = root.find("tabstops")
    seen = []
    for stop in stops if stops is not None else []:
        name = (stop.text or "").strip()
        if name not in names:
            raise LayoutError(f"{form_name}: the tab stop '{name}' is not a control of the form")
        if name in seen:
            raise LayoutError(f"{form_name}: '{name}' stands twice in the tab order")
        seen.append(name)
        lines.append(record("tabstop", name))
    return "\n".join(lines) + "\n"


def main(arguments):
    if len(arguments) != 2:
        print("usage: layout_resource.py LAYOUT.ui OUTPUT", file=sys.stderr)
        return 2
    source, output = arguments
    try:
        with open(source, encoding="utf-8") as file:
            resource = convert(file.read())
    except LayoutError as error:
        print(f"{source}: {error}", file=sys.stderr)
        return 1
    with open(output, "w", encoding="utf-8", newline="\n") as file:
        file.write(resource)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
