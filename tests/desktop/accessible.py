#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the accessibility tree of a running program through AT-SPI, as a screen
reader does, and prints one line per object that is showing:

    ROLE<TAB>NAME<TAB>TEXT<TAB>LABELS

ROLE is the AT-SPI role name ("combo box", "text", "push button", ...), NAME the
accessible name, TEXT the object's text where it has one and LABELS the names
of the objects it is labelled by (a label whose buddy it is), joined by "|". Objects of windows
other than the one named by --window are left out when that option is given.
"""

import argparse
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_application(pid, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            try:
                if application is not None and application.get_process_id() == pid:
                    return application
            except gi.repository.GLib.Error:
                continue
        time.sleep(0.2)
    return None


def text_of(accessible):
    if "Text" not in accessible.get_interfaces():
        return ""
    return Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))


def labels_of(accessible):
    names = []
    for relation in accessible.get_relation_set() or []:
        if relation.get_relation_type() != Atspi.RelationType.LABELLED_BY:
            continue
        for index in range(relation.get_n_targets()):
            target = relation.get_target(index)
            if target is not None:
                names.append(target.get_name())
    return "|".join(names)


def is_showing(accessible):
    return accessible.get_state_set().contains(Atspi.StateType.SHOWING)


def walk(accessible, depth=0):
    if depth > 40 or not is_showing(accessible):
        return
    yield accessible
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            yield from walk(child, depth + 1)


def clean(text):
    return text.replace("\t", " ").replace("\n", " ")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--pid", type=int, required=True, help="process id of the program")
    parser.add_argument("--window", help="title of the one window to read")
    parser.add_argument("--timeout", type=float, default=20, help="seconds to wait for the program")
    arguments = parser.parse_args()

    application = find_application(arguments.pid, arguments.timeout)
    if application is None:
        print(f"accessible.py: no application with pid {arguments.pid} on the bus", file=sys.stderr)
        return 2
    windows = [application.get_child_at_index(i) for i in range(application.get_child_count())]
    for window in windows:
        if window is None or (arguments.window and window.get_name() != arguments.window):
            continue
        for accessible in walk(window):
            print(
                f"{accessible.get_role_name()}\t{clean(accessible.get_name())}"
                f"\t{clean(text_of(accessible))}\t{clean(labels_of(accessible))}"
            )
    return 0


if __name__ == "__main__":
    sys.exit(main())
