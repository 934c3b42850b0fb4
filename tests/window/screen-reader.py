#!/usr/bin/python3
# The main window as a screen reader gets it over the AT-SPI bus.
#   screen-reader.py check TABLE LAYOUT [--solved]
#       checks that the window is a frame named by its caption, and compares
#       every control's role, name, description and the caption it is
#       labelled by with TABLE (tests/support/accessible-names.txt); exits
#       1 naming each difference. --solved: the result labels show an answer,
#       so each is heard as its number; without it they are empty and their
#       captions name them.
#   screen-reader.py dump LAYOUT
#       prints what is heard from each control: role, name, description,
#       labelled by, and an entry's text.
#   screen-reader.py solve LAYOUT VALUE...
#       as a screen reader's user solves without mouse or keyboard of the
#       window system: writes the VALUEs into the entries in reading order
#       (from the top, left to right), presses the button through its
#       action, and waits (up to a minute) for every result label to be
#       heard as a number; exits 1 saying what did not happen.
# LAYOUT is the stored layout (ui/Unit1.ui): the bus knows no object names,
# so each control is told by where the layout puts it in the window. Waits
# (up to a minute) for the program to appear on the bus with all its
# controls. Runs with Debian's python3, where python3-pyatspi lives.
import sys
import time
import xml.etree.ElementTree as ElementTree

import pyatspi

APPLICATION = "bread-transport"
ROLES = {
    "StaticText": pyatspi.ROLE_LABEL,
    "EditableText": pyatspi.ROLE_TEXT,
    "Button": pyatspi.ROLE_PUSH_BUTTON,
}


def read_layout(path):
    """The form's controls: name -> (class, (left, top), text), in order."""
    form = ElementTree.parse(path).getroot().find("widget")
    controls = {}
    for widget in form.findall("widget"):
        rect = widget.find("property[@name='geometry']/rect")
        text = widget.findtext("property[@name='text']/string") or ""
        controls[widget.get("name")] = (widget.get("class"),
                                        (int(rect.findtext("x")), int(rect.findtext("y"))), text)
    return controls


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            if not line.strip() or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.rstrip("\n").split("|")]
            if len(fields) != 5:
                sys.exit(f"{path}:{number}: not a row of five fields")
            rows.append([None if field == "-" else field for field in fields])
    return rows


def find_window(controls, seconds=60):
    """The program's window on the bus, once it holds all its controls."""
    until = time.monotonic() + seconds
    while True:
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                application = desktop.getChildAtIndex(index)
                if application is None or application.name != APPLICATION:
                    continue
                for window_index in range(application.childCount):
                    window = application.getChildAtIndex(window_index)
                    if window is not None and window.childCount == len(controls):
                        return window
        except Exception:  # the program still registering: ask again
            pass
        if time.monotonic() > until:
            sys.exit(f"screen-reader: no window of {APPLICATION} with {len(controls)} controls on the bus")
        time.sleep(0.05)


def origin(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x, extents.y


class Window:
    """The window's controls on the bus, each told by its place in the window."""

    def __init__(self, controls):
        self.window = find_window(controls)
        self.by_place = {place: name for name, (_, place, _) in controls.items()}
        self.controls = {}
        for index in range(self.window.childCount):
            child = self.window.getChildAtIndex(index)
            name = self.name_of(child)
            if name is None:
                sys.exit(f"screen-reader: a {child.getRoleName()} '{child.name}' where the layout has no control")
            self.controls[name] = child

    def name_of(self, accessible):
        """The layout's name of the control at the accessible's place."""
        window_x, window_y = origin(self.window)
        x, y = origin(accessible)
        return self.by_place.get((x - window_x, y - window_y))

    def labelled_by(self, accessible):
        """The layout names of the controls that label this one."""
        labels = []
        for relation in accessible.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for index in range(relation.getNTargets()):
                    target = relation.getTarget(index)
                    labels.append(self.name_of(target) or f"'{target.name}'")
        return labels


def check(table_path, layout_path, solved):
    controls = read_layout(layout_path)
    window = Window(controls)
    wrong = []
    # The window itself: a frame, named by its caption.
    form = ElementTree.parse(layout_path).getroot().find("widget")
    caption = form.findtext("property[@name='windowTitle']/string") or ""
    if window.window.getRole() != pyatspi.ROLE_FRAME:
        wrong.append(f"the window: role {window.window.getRoleName()}, expected frame")
    if window.window.name != caption:
        wrong.append(f"the window: name '{window.window.name}', expected its caption '{caption}'")
    for control, role, name, description, caption in read_table(table_path):
        accessible = window.controls.get(control)
        if accessible is None:
            wrong.append(f"{control}: not on the bus")
            continue
        heard = accessible.name
        if role not in ROLES:
            wrong.append(f"{control}: the table names an unknown role {role}")
        elif accessible.getRole() != ROLES[role]:
            wrong.append(f"{control}: role {accessible.getRoleName()}, expected {role}")
        shown = controls[control][2]
        if name != "=":
            if heard != name:
                wrong.append(f"{control}: name '{heard}', expected '{name}'")
        elif shown or not caption:
            if heard != shown:
                wrong.append(f"{control}: name '{heard}', expected its text '{shown}'")
        elif not solved:
            if heard != controls[caption][2]:
                wrong.append(f"{control}: name '{heard}' while empty, expected its caption's '{controls[caption][2]}'")
        elif not heard[:1].isdigit():
            wrong.append(f"{control}: name '{heard}' after the solve, expected its number")
        if (accessible.description or None) != description:
            wrong.append(f"{control}: description '{accessible.description}', expected '{description or ''}'")
        labels = window.labelled_by(accessible)
        if labels != ([caption] if caption else []):
            wrong.append(f"{control}: labelled by {labels or 'nothing'}, expected {caption or 'nothing'}")
    for line in wrong:
        print(f"screen-reader: {line}", file=sys.stderr)
    return 1 if wrong else 0


def dump(layout_path):
    controls = read_layout(layout_path)
    window = Window(controls)
    for control in controls:
        accessible = window.controls[control]
        labels = [f"{label} '{window.controls[label].name}'" if label in window.controls else label
                  for label in window.labelled_by(accessible)]
        line = [control, accessible.getRoleName(), f"name '{accessible.name}'"]
        if accessible.description:
            line.append(f"description '{accessible.description}'")
        if labels:
            line.append("labelled by " + ", ".join(labels))
        if accessible.getRole() == pyatspi.ROLE_TEXT:
            text = accessible.queryText()
            shown = text.getText(0, text.characterCount).replace("\n", "\\n")
            line.append(f"text '{shown}'")
        print(" | ".join(line))
    return 0


def solve(layout_path, values):
    controls = read_layout(layout_path)
    window = Window(controls)
    entries = sorted((place[1], place[0], name) for name, (kind, place, _) in controls.items() if kind == "TEdit")
    if len(entries) != len(values):
        sys.exit(f"screen-reader: {len(values)} values for {len(entries)} entries")
    for (_, _, name), value in zip(entries, values):
        window.controls[name].queryEditableText().setTextContents(value)
        text = window.controls[name].queryText()
        if text.getText(0, text.characterCount) != value:
            sys.exit(f"screen-reader: {name} holds '{text.getText(0, text.characterCount)}' after '{value}' was written")
    buttons = [name for name, (kind, _, _) in controls.items() if kind == "TButton"]
    action = window.controls[buttons[0]].queryAction()
    presses = [index for index in range(action.nActions) if action.getName(index).lower() == "press"]
    if not presses:
        sys.exit(f"screen-reader: {buttons[0]} has no press action")
    action.doAction(presses[0])
    results = [name for name, (kind, _, text) in controls.items() if kind == "TLabel" and not text]
    until = time.monotonic() + 60
    while not all(window.controls[name].name[:1].isdigit() for name in results):
        if time.monotonic() > until:
            heard = ", ".join(f"{name} '{window.controls[name].name}'" for name in results)
            sys.exit(f"screen-reader: still waiting for the result labels to be heard as numbers: {heard}")
        time.sleep(0.05)
    return 0


def main(arguments):
    if len(arguments) >= 3 and arguments[0] == "check" and arguments[3:] in ([], ["--solved"]):
        return check(arguments[1], arguments[2], arguments[3:] == ["--solved"])
    if len(arguments) == 2 and arguments[0] == "dump":
        return dump(arguments[1])
    if len(arguments) >= 3 and arguments[0] == "solve":
        return solve(arguments[1], arguments[2:])
    sys.exit("usage: screen-reader.py check TABLE LAYOUT [--solved] | dump LAYOUT | solve LAYOUT VALUE...")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
