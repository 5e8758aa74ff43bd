#!/usr/bin/env python3
"""Sends the record editor actions back to back, as assistive tools and hurried hands do.

Run on a virtual display with a window manager, inside a D-Bus session of its own with the
accessibility bus started:
    atspi_editor_actions.py PROGRAM DATA_DIR OUT_DIR
The data folder holds two loans. First, over AT-SPI and with nothing in between: " Add New
Record" pressed, the Title, Principal, Interest and Term boxes given their texts, "* OK *"
pressed. Then, with the mouse: " Add New  Record", a title typed, one click on the scroll bar's
left arrow, which brings up the box about the payment; the box is answered with Return. Ends
the program with Ctrl+Q, which saves. Writes OUT_DIR/actions.txt: what it saw. Exits 1 when the
editor was not closed by "* OK *", more than one box came up, or the record shown afterwards is
not the one step on, or moves by itself; 2 when a window did not open.
"""
import os
import re
import subprocess
import sys
import time

import pyatspi

PROGRAM, DATA, OUT = sys.argv[1:4]
LOG = open(os.path.join(OUT, "actions.txt"), "w", encoding="utf-8")
BAD = []


def say(*words):
    print(*words, file=LOG, flush=True)


def fail(text):
    BAD.append(text)
    say("BAD:", text)


def sh(*args):
    return subprocess.run(args, check=False, capture_output=True, text=True).stdout.strip()


def application(deadline=30):
    end = time.time() + deadline
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and (app.name or "").lower().startswith("ferrowick"):
                return app
        time.sleep(0.2)
    say("the program is not on the accessibility bus")
    sys.exit(2)


def showing(app, pattern):
    found = []
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if (w is not None and w.getState().contains(pyatspi.STATE_SHOWING)
                and re.search(pattern, w.name or "")):
            found.append(w)
    return found


def wait_window(app, pattern, deadline=20):
    end = time.time() + deadline
    while time.time() < end:
        windows = showing(app, pattern)
        if windows:
            return windows[0]
        time.sleep(0.2)
    say("no window", pattern)
    sys.exit(2)


def wait_gone(app, pattern, deadline=10):
    end = time.time() + deadline
    while time.time() < end:
        if not showing(app, pattern):
            return True
        time.sleep(0.2)
    return False


def keys(pattern, *names):
    ids = sh("xdotool", "search", "--sync", "--onlyvisible", "--name", pattern).split()
    subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1], "key", "--delay", "80", *names],
                   check=False)


def find(node, role, name, depth=0):
    if node is None or depth > 40:
        return None
    if node.getRoleName() == role and (node.name or "") == name:
        return node
    for i in range(node.childCount):
        hit = find(node.getChildAtIndex(i), role, name, depth + 1)
        if hit is not None:
            return hit
    return None


def control(window, role, name):
    found = find(window, role, name)
    if found is None:
        say("no", role, name, "in", window.name)
        sys.exit(2)
    return found


def click_at(x, y):
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=False)


def click(window, role, name):
    box = control(window, role, name).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    click_at(box.x + box.width // 2, box.y + box.height // 2)


def text_of(window, name):
    return control(window, "text", name).queryText().getText(0, -1)


def open_editor(app):
    keys(r"^QfeN", "alt+d", "e")
    return wait_window(app, r"^Loan Data Record")


def by_tool(app):
    """Add, four boxes and OK sent over AT-SPI with nothing in between."""
    editor = open_editor(app)
    add = control(editor, "push button", " Add New  Record").queryAction()
    ok = control(editor, "push button", "* OK *").queryAction()
    boxes = [(control(editor, "text", name).queryEditableText(), text)
             for name, text in (("Title", "Boat"), ("Principal", "12000"), ("Interest", "6"),
                                ("Term in months", "36"))]
    add.doAction(0)
    for box, text in boxes:
        box.setTextContents(text)
    ok.doAction(0)
    if not wait_gone(app, r"^Loan Data Record"):
        fail("* OK * did not close the editor")
        keys(r"^Loan Data Record", "Escape")


def by_mouse(app):
    """Add, a title typed, one click on the scroll bar's left arrow, the box answered."""
    editor = open_editor(app)
    click(editor, "push button", " Add New  Record")
    time.sleep(0.3)
    subprocess.run(["xdotool", "type", "--delay", "60", "Skiff"], check=False)
    shown_before = text_of(editor, "Record number")
    bar = control(editor, "scroll bar", "Record").queryComponent().getExtents(
        pyatspi.DESKTOP_COORDS)
    click_at(bar.x + bar.height // 2, bar.y + bar.height // 2)
    # Well past the arrow's repeat delay.
    time.sleep(1.5)
    boxes = len(showing(app, r"^QFEN$"))
    say("after the click: %d box(es) up" % boxes)
    if boxes != 1:
        fail("%d boxes came up for one click" % boxes)
    while showing(app, r"^QFEN$"):
        keys(r"^QFEN$", "Return")
        time.sleep(0.3)
    time.sleep(1.0)
    shown = text_of(editor, "Record number")
    time.sleep(1.0)
    later = text_of(editor, "Record number")
    say("record shown before the click: %r, after the click: %r, a second later: %r, of %r"
        % (shown_before, shown, later, text_of(editor, "Number of records")))
    if shown != " 2" or later != shown:
        fail("the arrow did not move one record from 3 and stay there")
    keys(r"^Loan Data Record", "Escape")
    wait_gone(app, r"^Loan Data Record")


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([PROGRAM, "--dir", DATA], env=env,
                               stdout=open(os.path.join(OUT, "program.log"), "w"),
                               stderr=subprocess.STDOUT)
    app = application()
    wait_window(app, r"^Ferrowick, ver 5.0w")
    keys(r"^Ferrowick, ver 5.0w", "Return")
    wait_window(app, r"^QfeN")
    by_tool(app)
    by_mouse(app)
    keys(r"^QfeN", "ctrl+q")
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        program.kill()
        fail("Ctrl+Q did not end the program")
        status = -1
    say("program ended with", status)
    LOG.close()
    sys.exit(1 if BAD or status != 0 else 0)


main()
