#!/usr/bin/env python3
"""Walks every window of the desktop program the way a screen reader reads it.

Run on a virtual display inside a D-Bus session of its own, with the accessibility bus started:
    atspi_walk.py PROGRAM DATA_DIR OUT_DIR
Opens each window with the keyboard (a click where a button has no key), reads it over AT-SPI
and closes it. Writes OUT_DIR/walk.txt: per window its role and name, then every control with
its role and name. Exits 1 when a window is no frame or dialog, a control that can be reached
has no name, a list reads as one of its entries, the Help menu or an item of the loan tools is
missing from the menus, a window of the loan tools has a control other than those it should
have or two of the same name, or a workspace key (redo, an unused Alt chord) does the wrong
thing; 2 when a window did not open. It imports a loan "Boat" (OUT_DIR/loans.csv) on the way.
"""
import os
import re
import subprocess
import sys
import time

import pyatspi

PROGRAM, DATA, OUT = sys.argv[1:4]
WALK = open(os.path.join(OUT, "walk.txt"), "w", encoding="utf-8")
BAD = []

# Roles a user works with: each must have a name wherever it shows.
CONTROLS = {
    "push button", "toggle button", "check box", "radio button", "text", "password text",
    "combo box", "list", "spin button", "scroll bar", "slider", "menu item", "menu",
    "page tab", "table", "tree", "tree table", "check menu item", "radio menu item",
    "editbar", "entry",
}
WINDOW_ROLES = {"frame", "dialog", "window", "alert", "file chooser"}


def fail(text):
    BAD.append(text)
    print("BAD:", text, file=WALK, flush=True)


def sh(*args):
    return subprocess.run(args, check=False, capture_output=True, text=True).stdout.strip()


def application(deadline=30):
    end = time.time() + deadline
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and (app.name or "").lower().startswith("ferrowick"):
                return app
        time.sleep(0.2)
    print("the program is not on the accessibility bus", file=WALK, flush=True)
    sys.exit(2)


def showing_windows(app):
    found = []
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.getState().contains(pyatspi.STATE_SHOWING):
            found.append(w)
    return found


def wait_window(app, pattern, deadline=20):
    end = time.time() + deadline
    while time.time() < end:
        for w in showing_windows(app):
            if re.search(pattern, w.name or ""):
                return w
        time.sleep(0.2)
    print("no window", pattern, "among", [w.name for w in showing_windows(app)], file=WALK,
          flush=True)
    sys.exit(2)


def wait_gone(app, pattern, deadline=20):
    end = time.time() + deadline
    while time.time() < end:
        if not any(re.search(pattern, w.name or "") for w in showing_windows(app)):
            return
        time.sleep(0.2)
    shown = [sh("xdotool", "getwindowname", i)
             for i in sh("xdotool", "search", "--onlyvisible", "--name", ".").split()]
    fail("window " + pattern + " did not close; the display shows " + repr(shown))


def keys(pattern, *names):
    """Keys to the X window whose title matches `pattern` (the last one found)."""
    ids = sh("xdotool", "search", "--sync", "--onlyvisible", "--name", pattern).split()
    subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1], "key", "--delay", "80", *names],
                   check=False)


def caption(pattern):
    """The title the window system shows for the window, for OUT/captions.txt."""
    ids = sh("xdotool", "search", "--sync", "--onlyvisible", "--name", pattern).split()
    with open(os.path.join(OUT, "captions.txt"), "a", encoding="utf-8") as out:
        # Exactly as shown, blanks at the end included.
        name = subprocess.run(["xdotool", "getwindowname", ids[-1]], check=False,
                              capture_output=True, text=True).stdout.rstrip("\n")
        out.write(name + "\n")


def type_text(pattern, text):
    ids = sh("xdotool", "search", "--sync", "--onlyvisible", "--name", pattern).split()
    subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1], "type", "--delay", "60", text],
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


def click(window, role, name):
    """A click in the middle of the control `name` of `window`."""
    control = find(window, role, name)
    if control is None:
        print("no", role, name, "in", window.name, file=WALK, flush=True)
        sys.exit(2)
    box = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=False)


def all_nodes(node, depth=0):
    """`node`'s descendants, depth first."""
    if node is None or depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from all_nodes(child, depth + 1)


def entries_of(node, depth=0):
    names = set()
    if node is None or depth > 6:
        return names
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRoleName() in ("list item", "menu item", "table cell"):
            names.add((child.name or "").strip())
        names |= entries_of(child, depth + 1)
    return names


def walk(window, label):
    """Reads `window` and checks it; returns its controls as (role, name) pairs."""
    role = window.getRoleName()
    print("== %s: %s '%s'" % (label, role, window.name), file=WALK, flush=True)
    if role not in WINDOW_ROLES:
        fail("%s: the window reads as a %s" % (label, role))
    controls = []

    def visit(node, depth, in_menu):
        if node is None or depth > 40:
            return
        states = node.getState()
        node_role = node.getRoleName()
        showing = states.contains(pyatspi.STATE_SHOWING)
        # A closed menu's items do not show, but a screen reader reaches them through the bar.
        menu_part = in_menu or node_role == "menu bar"
        reachable = showing or menu_part
        name = (node.name or "").strip()
        if reachable and (node_role in CONTROLS or states.contains(pyatspi.STATE_FOCUSABLE)):
            if node_role == "separator" or (node_role == "menu item" and not name and
                                            node.childCount == 0 and not showing):
                pass  # a menu's separator line
            else:
                controls.append((depth, node_role, name))
                print("  " * min(depth, 8) + "%s | %s" % (node_role, name), file=WALK,
                      flush=True)
                if not name:
                    fail("%s: a %s without a name" % (label, node_role))
                if node_role == "combo box" and name in entries_of(node):
                    fail("%s: the list reads as its entry '%s'" % (label, name))
                if node_role == "text" and name == "Active Record":
                    fail("%s: a record box reads as its frame's caption" % label)
        if not reachable and node_role not in ("menu", "menu item"):
            return
        # A table's cells and a list's entries read as what they hold; their count is enough.
        if node_role in ("table", "list", "tree", "tree table") and showing:
            print("  " * min(depth + 1, 8) + "(%d entries)" % node.childCount, file=WALK,
                  flush=True)
            return
        for i in range(node.childCount):
            visit(node.getChildAtIndex(i), depth + 1, menu_part)

    for i in range(window.childCount):
        visit(window.getChildAtIndex(i), 1, False)
    return controls


def expect_controls(label, controls, expected, only=True):
    """`controls` of the window `label` hold the `expected` (role, name) pairs (and no other
    when `only`), each name its own within the window."""
    found = [(r, n) for _, r, n in controls]
    for role, name in expected:
        if (role, name) not in found:
            fail("%s: no %s '%s'; it has %r" % (label, role, name, found))
    for role, name in found:
        if only and (role, name) not in expected:
            fail("%s: a %s '%s' that should not be there or is misnamed" % (label, role, name))
    names = [n for _, n in found]
    for name in sorted(set(names)):
        if names.count(name) > 1:
            fail("%s: %d controls read as '%s'" % (label, names.count(name), name))


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               # No browser: F1 shows the program's own manual viewer.
               PATH="/nonexistent")
    env.pop("BROWSER", None)
    program = subprocess.Popen([PROGRAM, "--dir", DATA], env=env,
                               stdout=open(os.path.join(OUT, "program.log"), "w"),
                               stderr=subprocess.STDOUT)
    app = application()
    main_pattern = r"^QfeN"

    walk(wait_window(app, r"^Ferrowick, ver 5.0w"), "Welcome")
    caption(r"^Ferrowick, ver 5.0w")
    keys(r"^Ferrowick, ver 5.0w", "Return")
    main_window = wait_window(app, main_pattern)
    caption(main_pattern)
    controls = walk(main_window, "Main window")
    names = [(r, n) for _, r, n in controls]
    for item in [("menu item", "Help"), ("menu item", "Ferrowick Help"),
                 ("menu item", "About..."), ("menu item", "What If..."),
                 ("menu item", "Payoff Plan..."),
                 ("menu item", "Balance Chart"), ("menu item", "Import Loans from CSV...")]:
        if item not in names:
            fail("Main window: the bar has no %s '%s'" % item)

    # The workspace's keys on a real display: both redo keys, and an Alt chord that names no
    # menu or button types nothing.
    workspace = find(main_window, "text", "Report workspace").queryText()

    def workspace_after(*names):
        keys(main_pattern, *names)
        time.sleep(0.3)
        return workspace.getText(0, -1)

    for redo in ("ctrl+y", "ctrl+shift+z"):
        typed = workspace_after("a", "b", "c")
        undone = workspace_after("ctrl+z")
        redone = workspace_after(redo)
        print("keys: typed %r, Ctrl+Z %r, %s %r" % (typed, undone, redo, redone), file=WALK,
              flush=True)
        if typed != "abc" or undone != "" or redone != "abc":
            fail("%s does not redo in the workspace" % redo)
        workspace_after("ctrl+a", "Delete")
    chord = workspace_after("alt+j", "alt+q", "alt+w")
    print("keys: Alt+J, Alt+Q, Alt+W typed %r" % chord, file=WALK, flush=True)
    if chord != "":
        fail("an Alt chord typed %r into the workspace" % chord)

    def dialog(label, open_keys, pattern, close_keys=("Escape",)):
        keys(main_pattern, *open_keys)
        walk(wait_window(app, pattern), label)
        keys(pattern, *close_keys)
        wait_gone(app, pattern)

    # The record editor, and from it the prepayment detail window.
    keys(main_pattern, "alt+d", "e")
    editor = wait_window(app, r"^Loan Data Record")
    caption(r"^Loan Data Record")
    walk(editor, "Record editor")
    click(editor, "push button", "PrePayments")
    detail = wait_window(app, r"^Prepayment Detail for")
    walk(detail, "Prepayment detail")
    keys(r"^Prepayment Detail for", "Escape")
    wait_gone(app, r"^Prepayment Detail for")
    keys(r"^Loan Data Record", "Escape")
    wait_gone(app, r"^Loan Data Record")

    dialog("Directory", ["alt+f", "d"], r"^Directory Listing")
    dialog("Balloon payment", ["alt+d", "b"], r"^Balloon")
    dialog("Remaining balance", ["alt+d", "r"], r"^Remaining")
    dialog("Yearly schedule", ["alt+r", "a"], r"^Report Selection")
    dialog("Equity", ["alt+r", "e"], r"^Estimated Value")
    keys(main_pattern, "alt+r", "g", "c")
    chart = wait_window(app, r"^Graphical Pie Chart Review")
    walk(chart, "Pie chart")
    click(chart, "push button", "Exit")
    wait_gone(app, r"^Graphical Pie Chart Review")
    dialog("Future value", ["alt+n", "f"], r"^Find Future Value")
    dialog("Loan solver", ["alt+n", "s"], r"^Loan Solver")
    dialog("Owner name", ["alt+o", "n"], r"^Owner Name")
    dialog("About", ["alt+h", "a"], r"^Ferrowick   ver 5.0w")
    # The program's own manual viewer, which closes with Escape.
    dialog("Manual viewer", ["F1"], r"^Ferrowick Help")

    # A message box: Go To a record that is not there.
    keys(main_pattern, "alt+f", "g")
    wait_window(app, r"^Go To")
    type_text(r"^Go To", "99")
    keys(r"^Go To", "Return")
    walk(wait_window(app, r"^ERROR"), "Message box")
    keys(r"^ERROR", "Return")
    wait_gone(app, r"^ERROR")

    # Report: the output dialog, the file name dialog, then the printer's preview.
    keys(main_pattern, "alt+d", "f")  # a report in the workspace to send
    box = wait_window(app, r"^QFEN$")  # what it says about the prepayments
    walk(box, "Report message")
    keys(r"^QFEN$", "Return")
    wait_gone(app, r"^QFEN$")
    click(main_window, "push button", "Report")
    output = wait_window(app, r"^Select Output Option")
    walk(output, "Output selection")
    click(output, "radio button", "Disk File")
    click(output, "push button", "OK")
    walk(wait_window(app, r"^QFEN$"), "Clipboard message")
    keys(r"^QFEN$", "Return")
    wait_gone(app, r"^QFEN$")
    walk(wait_window(app, r"^Save Disk File As"), "Report file")
    keys(r"^Save Disk File As", "Escape")
    wait_gone(app, r"^Save Disk File As")
    # What the cancelled file name says.
    walk(wait_window(app, r"^QFEN$"), "Cancelled file message")
    keys(r"^QFEN$", "Return")
    wait_gone(app, r"^QFEN$")
    wait_window(app, r"^Select Output Option")
    keys(r"^Select Output Option", "Escape")
    wait_gone(app, r"^Select Output Option")
    keys(main_pattern, "ctrl+p")
    wait_window(app, r"^QFEN$")
    keys(r"^QFEN$", "Return")
    preview = wait_window(app, r"^Print Preview")
    walk(preview, "Print preview")
    keys(r"^Print Preview", "Escape")
    wait_gone(app, r"^Print Preview")

    # What If, named after the active loan ("What If – TITLE"): a box per figure read by its
    # caption, the biweekly check box, two buttons and the block of the comparison.
    keys(main_pattern, "alt+n", "w")
    whatif = wait_window(app, r"^What If ")
    expect_controls("What If", walk(whatif, "What If"), [
        ("text", "New Rate (%)"), ("text", "New Term (months)"), ("text", "Extra Monthly"),
        ("text", "From Payment"), ("text", "Lump Sum"), ("text", "At Payment"),
        ("check box", "Biweekly"), ("text", "Refinance At Payment"), ("text", "Closing Costs"),
        ("push button", "Compare"), ("push button", "Exit"), ("text", "Comparison")])
    if whatif.getRoleName() != "dialog":
        fail("What If: the window reads as a %s, not a dialog" % whatif.getRoleName())
    keys(r"^What If ", "Escape")
    wait_gone(app, r"^What If ")

    # Payoff Plan: its boxes and the order list by their captions, the loans' list, three
    # buttons; then, planned from January 2000 (the loans are paid off by now), its chart window
    # with the balance chart's buttons. Escape closes both.
    keys(main_pattern, "alt+n", "o")
    plan = wait_window(app, r"^Payoff Plan$")
    expect_controls("Payoff plan", walk(plan, "Payoff plan"), [
        ("text", "Budget"), ("combo box", "Order"), ("text", "Own order (records)"),
        ("text", "Start (MM-YYYY)"), ("list", "Loans"), ("push button", "Plan"),
        ("push button", "Chart"), ("push button", "Exit")])
    type_text(r"^Payoff Plan$", "2000")
    keys(r"^Payoff Plan$", "alt+s", "ctrl+a")
    type_text(r"^Payoff Plan$", "01-2000")
    keys(r"^Payoff Plan$", "alt+c")
    # First the note for each of the two loans that it has no detail file.
    for _ in range(2):
        wait_window(app, r"^QFEN$")
        keys(r"^QFEN$", "Return")
        time.sleep(0.5)  # the second box follows the first at once
    wait_gone(app, r"^QFEN$")
    plan_chart = wait_window(app, r"^Payoff Plan Chart$")
    expect_controls("Payoff chart", walk(plan_chart, "Payoff chart"), [
        ("push button", "Copy to Clipboard"), ("push button", "Save as SVG"),
        ("push button", "Exit")])
    keys(r"^Payoff Plan Chart$", "Escape")
    wait_gone(app, r"^Payoff Plan Chart$")
    keys(r"^Payoff Plan$", "Escape")
    wait_gone(app, r"^Payoff Plan$")

    # The balance chart of the active record, after the note that it has no detail file. A loan
    # of 100,000 at 7.5 % over 360 months paying 699.21 from January 1994, its interest each
    # month the balance times 7.5 / 100 / 12 to the cent (worked out apart from the program):
    # 151,721.98 of interest over 360 payments, the last paying the 701.21 still owed and its
    # interest: 251,721.98 paid.
    keys(main_pattern, "alt+r", "b")
    wait_window(app, r"^QFEN$")
    keys(r"^QFEN$", "Return")
    wait_gone(app, r"^QFEN$")
    balance = wait_window(app, r"^Balance Chart$")
    expect_controls("Balance chart", walk(balance, "Balance chart"), [
        ("push button", "Copy to Clipboard"), ("push button", "Save as SVG"),
        ("push button", "Exit")])
    if balance.getRoleName() not in ("frame", "dialog"):
        fail("Balance chart: the window reads as a %s" % balance.getRoleName())
    description = balance.description or ""
    print("  description: %s" % description, file=WALK, flush=True)
    figures = ("paid off 12-2023 after 360 payments, total interest $151,721.98, total paid "
               "$251,721.98.")
    for line in ("As stored: ", "Without prepayments: "):
        if line + figures not in description:
            fail("Balance chart: the description does not say '%s%s'" % (line, figures))
    pictures = [c for c in all_nodes(balance)
                if (c.name or "") == "Balance chart" and c.getRoleName() == "image"]
    for picture in pictures:
        print("  picture: %s | %s" % (picture.getRoleName(), picture.name), file=WALK, flush=True)
    if not pictures or (pictures[0].description or "") != description:
        fail("Balance chart: the picture does not read as an image by its name and figures")
    click(balance, "push button", "Exit")
    wait_gone(app, r"^Balance Chart$")

    # Import: the file dialog, a file of one loan typed into it, then what was imported.
    csv = os.path.join(OUT, "loans.csv")
    with open(csv, "w", encoding="utf-8") as out:
        out.write("title,principal,annual_rate,term_months,start_month,start_year\n"
                  "Boat,12000,6,36,1,2020\n")
    keys(main_pattern, "alt+f", "i")
    # The toolkit's own file dialog: its lists read by their labels, not the folder or filter.
    expect_controls("Import file", walk(wait_window(app, r"^Import Loans from CSV$"),
                                        "Import file"),
                    [("combo box", "Look in:"), ("text", "File name:"),
                     ("combo box", "Files of type:"), ("push button", "Open"),
                     ("push button", "Cancel")], only=False)
    type_text(r"^Import Loans from CSV$", csv)
    keys(r"^Import Loans from CSV$", "Return")
    wait_gone(app, r"^Import Loans from CSV$")
    imported = wait_window(app, r"^QFEN$")
    expect_controls("Import message", walk(imported, "Import message"),
                    [("label", "1 loan imported."), ("push button", "OK")])
    keys(r"^QFEN$", "Return")
    wait_gone(app, r"^QFEN$")

    # Ctrl+Q from a window other than the main one ends the run, saving.
    keys(main_pattern, "alt+h", "a")
    wait_window(app, r"^Ferrowick   ver 5.0w")
    keys(r"^Ferrowick   ver 5.0w", "ctrl+q")
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        program.kill()
        fail("Ctrl+Q in the About window did not end the program")
        status = -1
    print("program ended with", status, file=WALK, flush=True)
    print("badly read:", len(BAD), file=WALK, flush=True)
    WALK.close()
    sys.exit(1 if BAD or status != 0 else 0)


main()
