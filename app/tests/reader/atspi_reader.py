#!/usr/bin/python3
"""The program as a screen reader meets it on Linux, through AT-SPI.

Started by scripts/test-reader in a private D-Bus session whose accessibility
bus is up and marked enabled, as Orca marks it, on a virtual display. Makes a
game folder (with the project's make_game_folder), starts the program there, and does what Orca does: finds the
program's window on the desktop, walks its tree, reads the table through its
Table interface, follows the focus and name events, invokes a row's default
action, and presses "OK". Then checks pod.ini's bytes and the exit code.

Usage: atspi_reader.py PROGRAM MAKE_GAME_FOLDER
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "lib"))
import junit  # noqa: E402  (the test command's results, beside the checkout's scripts)

WAIT_SECONDS = 60
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)
    return condition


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


class Steps:
    """The reader's steps, each a test of its own: a failed check fails its
    step, and the steps after it still run where the program is still there,
    so that one run tells every fault it shows."""

    def __init__(self):
        self.results = []

    def run(self, name, body):
        before = len(failures)
        try:
            body()
        except Exception as error:  # a wait that gave up, or the program gone
            failures.append("%s: %s" % (name, error))
            print("FAIL: %s: %s" % (name, error), file=sys.stderr)
        passed = len(failures) == before
        self.results.append((name, "passed" if passed else "failed", "; ".join(failures[before:])))
        print("%-60s %s" % (name, "Passed" if passed else "***Failed"))

    def summary(self):
        failed = sum(1 for _, outcome, _ in self.results if outcome == "failed")
        print("reader: %d steps passed, %d failed" % (len(self.results) - failed, failed))
        junit.write("atspi_reader", self.results)
        return failed


def main():
    program = os.path.abspath(sys.argv[1])
    make_game_folder = os.path.abspath(sys.argv[2])
    game = tempfile.mkdtemp(prefix="tamsel-reader-")
    subprocess.run([make_game_folder, game, "--pod-ini", "1\na.pod",
                    "--track", "a.pod=Alpine Run", "--track", "b.pod=Harbour Loop"],
                   check=True, stdout=subprocess.DEVNULL)

    events = []

    def listen(event):
        events.append((event.type, event.source.getRoleName() if event.source else "", event.source.name
                       if event.source else "", event.any_data, event.detail1))

    pyatspi.Registry.registerEventListener(
        listen, "focus:", "object:state-changed:focused", "object:property-change:accessible-name",
        "object:selection-changed")

    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([program], cwd=game, env=env)
    steps = Steps()
    found = {}
    try:
        def window_on_the_bus():
            window = wait_until("The main window's appearance on the accessibility bus",
                                lambda: main_window(process))
            found["window"] = window
            print("The tree as read:\n" + "\n".join(walk(window)[:40]))
            check(window.getRole() in (pyatspi.ROLE_WINDOW, pyatspi.ROLE_FRAME), "the main window is a window")
        steps.run("the main window on the accessibility bus", window_on_the_bus)

        def table_read():
            window = found["window"]
            table = wait_until("The table's load", lambda: find(window, lambda n: n.getRole() == pyatspi.ROLE_TABLE
                                                                 and n.queryTable().nRows == 2))
            found["table"] = table
            cells = table.queryTable()
            found["cells"] = cells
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
        steps.run("the table through its Table interface", table_read)

        def labelled_by(node):
            return [r.getTarget(0).name for r in node.getRelationSet()
                    if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]

        def counters_and_buttons():
            window = found["window"]
            counts = {tuple(labelled_by(n)): n for n in (window.getChildAtIndex(i) for i in range(window.childCount))
                      if n.getRole() == pyatspi.ROLE_LABEL and labelled_by(n)}
            check(sorted(counts) == [("POD Files Mounted...",), ("Total Pods Available...",)],
                  "each count labelled by its caption, not %r" % sorted(counts))
            mounted = counts[("POD Files Mounted...",)]
            found["mounted"] = mounted
            check(mounted.name == "1", "the mounted count reads 1, not %r" % mounted.name)
            captions = [r.getTarget(0) for r in mounted.getRelationSet()
                        if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            check(captions and captions[0].getRelationSet()[0].getRelationType() == pyatspi.RELATION_LABEL_FOR,
                  "the caption is the label for the count")
            found["ok"] = find(window, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK")
            info = find(window, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Information")
            check(found["ok"] is not None and info is not None, "the buttons OK and Information")
        steps.run("the counters by their captions, and the buttons", counters_and_buttons)

        # A row's default action: the second row's mark and the count change,
        # with their events, and the focus moves to that row.
        def default_action():
            table, cells, mounted = found["table"], found["cells"], found["mounted"]
            row = table.getChildAtIndex(2)
            action = row.queryAction()
            check(action.nActions == 1, "one action on a row, not %d" % action.nActions)
            events.clear()
            action.doAction(0)
            wait_until("The mark's change", lambda: cells.getAccessibleAt(1, 0).name == "YES")
            wait_until("The count's change", lambda: mounted.name == "2")
            found["row"] = row
        steps.run("a row's default action toggles it", default_action)

        def events_told():
            row_name = found["row"].name
            # The focus event comes after the action returned; wait for it
            # rather than for a fixed time.
            def focus_on_row(e):
                return (e[0].startswith("object:state-changed:focused") and e[4] == 1 or e[0].startswith("focus:")) \
                    and e[1] == "table row" and e[2] == row_name
            wait_until("The focus event on the toggled row", lambda: any(focus_on_row(e) for e in events))
            names = [e for e in events if e[0].startswith("object:property-change:accessible-name")]
            check(any(e[1] == "label" and e[2] == "2" for e in names),
                  "the count's name-change event, among %r" % events)
            check(any(e[1] == "table cell" and e[2] == "YES" for e in names),
                  "the mark's name-change event, among %r" % events)
            check(found["table"].getChildAtIndex(2).getState().contains(pyatspi.STATE_FOCUSED),
                  "the toggled row has the focus")
        steps.run("the events a reader follows", events_told)

        # "OK" saves and ends the program.
        def ok_saves():
            found["ok"].queryAction().doAction(0)
            status = process.wait(timeout=WAIT_SECONDS)
            check(status == 0, "the exit code is 0, not %d" % status)
            with open(os.path.join(game, "pod.ini"), "rb") as f:
                written = f.read()
            check(written == b"2\r\na.pod\r\nb.pod\r\n", "pod.ini reads %r" % written)
        steps.run("OK saves and ends the program", ok_saves)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        for name in os.listdir(game):
            os.remove(os.path.join(game, name))
        os.rmdir(game)
    return 1 if steps.summary() else 0


if __name__ == "__main__":
    sys.exit(main())
