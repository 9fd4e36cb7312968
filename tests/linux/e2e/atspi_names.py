#!/usr/bin/python3
"""Reads Stayvo's windows over AT-SPI, as a screen reader does, and checks
what they are called. Prints one ok/FAIL line per check; exits 1 on a FAIL."""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# (role, name) a screen reader must find among the options window's
# descendants; the name of the interval list comes from its labels.
EXPECTED = [
    ("push button", "Beenden"),
    ("push button", "Fenster schließen"),
    ("push button", "Info"),
    ("push button", "Hilfe"),
    ("panel", "Optionen"),
    ("panel", "Timer aktiv"),
    ("check box", "Timer aktiv"),
    ("check box", "Soll das Tool automatisch aufgerufen werden?"),
]
LOGO_TIP = "Klicken Sie hier, um noch mehr interessante Quorva-Programme kennenzulernen ..."
QUESTION = "In welchen Abständen soll das Signal zum Aufrechterhalten der Verbindung gesendet werden?"


def walk(node, found):
    found.append(node)
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(child, found)
    return found


def labels_of(node):
    names = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for i in range(relation.get_n_targets()):
                names.append(relation.get_target(i).get_name())
    return names


def main():
    failures = 0

    def check(what, ok):
        nonlocal failures
        print(("ok   - " if ok else "FAIL - ") + what)
        failures += 0 if ok else 1

    desktop = Atspi.get_desktop(0)
    apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    app = next((a for a in apps if a is not None and a.get_name().lower() == "stayvo"), None)
    if app is None:
        print("FAIL - Stayvo is not on the accessibility bus (apps: %s)"
              % [a.get_name() for a in apps if a is not None])
        return 1
    windows = [app.get_child_at_index(i) for i in range(app.get_child_count())]
    window = next((w for w in windows if w.get_name() == "Stayvo"), None)
    check("the options window is exposed by its caption", window is not None)
    if window is None:
        return 1
    nodes = walk(window, [])
    seen = [(n.get_role_name(), n.get_name()) for n in nodes]
    for role, name in EXPECTED:
        check("%s \"%s\"" % (role, name), (role, name) in seen)
    check("the logo is named by its tool tip",
          any(name == LOGO_TIP for role, name in seen))
    check("no control is exposed without a name (saw %s)"
          % [r for r, n in seen if not n and r not in ("filler", "label", "status bar", "list", "list item")],
          all(n for r, n in seen if r in ("push button", "check box", "panel", "image")))
    lists = [n for n in nodes if n.get_role_name() == "combo box"]
    check("one interval list", len(lists) == 1)
    if lists:
        labels = labels_of(lists[0])
        check("the interval list is labelled by the question and min:sek (%s)" % labels,
              sorted(labels) == sorted([QUESTION, "min:sek"]))
    images = [n for n in nodes if n.get_role_name() == "image"]
    check("only the logo is exposed as a picture (saw %d), not the hidden banner" % len(images),
          len(images) == 1)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
