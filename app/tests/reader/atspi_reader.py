#!/usr/bin/python3
"""The program as a screen reader meets it on Linux, through AT-SPI.

Started by scripts/test-reader in a private D-Bus session whose accessibility
bus is up and marked enabled, as Orca marks it, on a virtual display. Makes a
game folder, starts the program there, and does what Orca does: finds the
program's window on the desktop, walks its tree, reads the table through its
Table interface, follows the focus and name events, invokes a row's default
action, and presses "OK". Then checks pod.ini's bytes and the exit code.

Usage: atspi_reader.py PROGRAM
"""

import os
import struct
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 60
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)
    return condition


def track_archive(track):
    """A pod archive as the game lays it out: no records, the text right after
    the header, its third line the track's name."""
    text = b"Intro\r\nInfo\r\n" + track.encode("cp1252") + b"\r\n"
    return struct.pack("<H", 0) + b"x" * 78 + struct.pack("<I", 84) + text + bytes(231)


def pump(seconds=0.0):
    """Lets the events that arrived reach the listeners."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= deadline:
            return
        time.sleep(0.02)


def wait_until(what, predicate):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        pump()
        try:
            value = predicate()
        except Exception:  # the tree may be changing under us
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(what + " did not happen within %d seconds" % WAIT_SECONDS)


def walk(node, depth=0, lines=None, limit=400):
    """Reads the tree top down as a reader's flat review does: role and name,
    cut off at limit objects."""
    if lines is None:
        lines = []
    if len(lines) >= limit:
        return lines
    lines.append("  " * depth + "%s %r" % (node.getRoleName(), node.name))
    for index in range(node.childCount):
        walk(node.getChildAtIndex(index), depth + 1, lines, limit)
    return lines


def find(node, predicate):
    if predicate(node):
        return node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        # Tables' rows are read through the table, not searched.
        if child.getRole() in (pyatspi.ROLE_TABLE_ROW,):
            continue
        found = find(child, predicate)
        if found is not None:
            return found
    return None


def main_window(process):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.get_process_id() != process.pid:
            continue
        for window in app:
            if window is not None and window.name == "Zarn Pod Manager":
                return window
    return None


def main():
    program = os.path.abspath(sys.argv[1])
    game = tempfile.mkdtemp(prefix="tamsel-reader-")
    with open(os.path.join(game, "pod.ini"), "wb") as f:
        f.write(b"1\r\na.pod\r\n")
    with open(os.path.join(game, "a.pod"), "wb") as f:
        f.write(track_archive("Alpine Run"))
    with open(os.path.join(game, "b.pod"), "wb") as f:
        f.write(track_archive("Harbour Loop"))

    events = []

    def listen(event):
        events.append((event.type, event.source.getRoleName() if event.source else "", event.source.name
                       if event.source else "", event.any_data))

    pyatspi.Registry.registerEventListener(
        listen, "focus:", "object:state-changed:focused", "object:property-change:accessible-name",
        "object:selection-changed")

    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([program], cwd=game, env=env)
    try:
        window = wait_until("The main window's appearance on the accessibility bus", lambda: main_window(process))
        tree = walk(window)
        print("The tree as read:\n" + "\n".join(tree[:40]))
        check(window.getRole() in (pyatspi.ROLE_WINDOW, pyatspi.ROLE_FRAME), "the main window is a window")

        # The table, its size, headers and cells.
        table = wait_until("The table's load", lambda: find(window, lambda n: n.getRole() == pyatspi.ROLE_TABLE
                                                             and n.queryTable().nRows == 2))
        cells = table.queryTable()
        check(cells.nColumns == 3, "three columns, not %d" % cells.nColumns)
        headers = [cells.getColumnHeader(c).name if cells.getColumnHeader(c) else None for c in range(3)]
        check(headers == ["Mounted", "Track Name", "Pod Name"], "the column headers, not %r" % headers)
        texts = [[cells.getAccessibleAt(r, c).name for c in range(3)] for r in range(2)]
        check(texts == [["YES", "Alpine Run", "a.pod"], ["No", "Harbour Loop", "b.pod"]],
              "the cells' texts, not %r" % texts)
        check(table.childCount == 3, "a header row and two rows, not %d children" % table.childCount)
        first = table.getChildAtIndex(1)
        check(first.getRole() == pyatspi.ROLE_TABLE_ROW, "the table's children are rows")
        check(first.getState().contains(pyatspi.STATE_FOCUSED), "the focus starts on the first row")
        check(first.getState().contains(pyatspi.STATE_SELECTED), "the first row is selected")

        # The counters, labelled by their captions; the buttons.
        def labelled_by(node):
            return [r.getTarget(0).name for r in node.getRelationSet()
                    if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]

        counts = {tuple(labelled_by(n)): n for n in (window.getChildAtIndex(i) for i in range(window.childCount))
                  if n.getRole() == pyatspi.ROLE_LABEL and labelled_by(n)}
        check(sorted(counts) == [("POD Files Mounted...",), ("Total Pods Available...",)],
              "each count labelled by its caption, not %r" % sorted(counts))
        mounted = counts[("POD Files Mounted...",)]
        check(mounted.name == "1", "the mounted count reads 1, not %r" % mounted.name)
        captions = [r.getTarget(0) for r in mounted.getRelationSet()
                    if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        check(captions and captions[0].getRelationSet()[0].getRelationType() == pyatspi.RELATION_LABEL_FOR,
              "the caption is the label for the count")
        ok = find(window, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK")
        info = find(window, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Information")
        check(ok is not None and info is not None, "the buttons OK and Information")

        # A row's default action: the second row's mark and the count change,
        # with their events.
        row = table.getChildAtIndex(2)
        action = row.queryAction()
        check(action.nActions == 1, "one action on a row, not %d" % action.nActions)
        events.clear()
        action.doAction(0)
        wait_until("The mark's change", lambda: cells.getAccessibleAt(1, 0).name == "YES")
        wait_until("The count's change", lambda: mounted.name == "2")
        pump(0.5)
        names = [e for e in events if e[0].startswith("object:property-change:accessible-name")]
        check(any(e[1] == "label" and e[2] == "2" for e in names),
              "the count's name-change event, among %r" % events)
        check(any(e[1] == "table cell" and e[2] == "YES" for e in names),
              "the mark's name-change event, among %r" % events)
        check(any(e[0].startswith("object:state-changed:focused") and e[1] == "table row" for e in events)
              or any(e[0].startswith("focus:") for e in events), "the focus event on the row, among %r" % events)
        check(table.getChildAtIndex(2).getState().contains(pyatspi.STATE_FOCUSED), "the toggled row has the focus")

        # "OK" saves and ends the program.
        ok.queryAction().doAction(0)
        status = process.wait(timeout=WAIT_SECONDS)
        check(status == 0, "the exit code is 0, not %d" % status)
        with open(os.path.join(game, "pod.ini"), "rb") as f:
            written = f.read()
        check(written == b"2\r\na.pod\r\nb.pod\r\n", "pod.ini reads %r" % written)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        for name in os.listdir(game):
            os.remove(os.path.join(game, name))
        os.rmdir(game)
    if failures:
        print("atspi_reader: %d checks failed" % len(failures), file=sys.stderr)
        return 1
    print("atspi_reader: the table, the events and OK as a screen reader meets them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
