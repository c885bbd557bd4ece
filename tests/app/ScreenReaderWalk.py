"""Reads the running program as a screen reader does, through AT-SPI: finds the
application, its tree and its editor, and checks the names, levels and folding a reader
would speak. Started inside a session bus of its own, with DISPLAY set.

ScreenReaderWalk.py PLUMARO INDEX
"""
import re
import subprocess
import sys
import time

import pyatspi

TIMEOUT_SECONDS = 20


def wait_for(what, find):
    """find() until it gives something, or fail after TIMEOUT_SECONDS."""
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the registry or the application is still coming up
            found = None
        if found:
            return found
        time.sleep(0.1)
    sys.exit("FAIL: no " + what + " within %d seconds" % TIMEOUT_SECONDS)


def children(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield child


def find_role(accessible, roles, depth=0):
    if accessible.getRole() in roles:
        return accessible
    if depth > 20:
        return None
    for child in children(accessible):
        found = find_role(child, roles, depth + 1)
        if found is not None:
            return found
    return None


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    return next((app for app in children(desktop) if app.name == name), None)


def level(item):
    """The item's level as its description tells it ("第 2 层"): Qt's trees give no level
    of their own."""
    match = re.fullmatch(r"第 (\d+) 层", item.description)
    return int(match.group(1)) if match else None


def tree_items(tree):
    """(name, level, expandable, expanded) of each item the tree shows, in its order."""
    items = []
    for child in children(tree):
        if child.getRole() not in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL):
            continue
        states = child.getState()
        items.append((child.name, level(child), states.contains(pyatspi.STATE_EXPANDABLE),
                      states.contains(pyatspi.STATE_EXPANDED)))
    return items


def main():
    plumaro, index = sys.argv[1], sys.argv[2]
    # The accessibility bus is started before the program, which joins it at once.
    wait_for("accessibility registry", lambda: pyatspi.Registry.getDesktop(0) is not None)
    program = subprocess.Popen([plumaro, index])
    failures = []
    try:
        app = wait_for("application plumaro", lambda: application("plumaro"))
        tree = wait_for("tree", lambda: find_role(app, {pyatspi.ROLE_TREE,
                                                        pyatspi.ROLE_TREE_TABLE}))
        if tree.name != "节点树":
            failures.append("the tree is called %r" % tree.name)
        # The index opens with its top level folded: A (with C below it) and B.
        shown = wait_for("tree items", lambda: tree_items(tree))
        expected = [("A", 1, True, False), ("B", 1, False, False)]
        if shown != expected:
            failures.append("the tree reads %r, not %r" % (shown, expected))
        # The reader's user goes to the first item and unfolds it, as in any tree.
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                 str(program.pid), "--name", "Plumaro"], check=True,
                                capture_output=True, text=True, timeout=TIMEOUT_SECONDS)
        window = window.stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True,
                       timeout=TIMEOUT_SECONDS)
        wait_for("tree focus", lambda: tree.getState().contains(pyatspi.STATE_FOCUSED))
        subprocess.run(["xdotool", "key", "Home", "Right"], check=True, timeout=TIMEOUT_SECONDS)
        expected = [("A", 1, True, True), ("C", 2, False, False), ("B", 1, False, False)]
        shown = wait_for("unfolded tree",
                         lambda: tree_items(tree) if len(tree_items(tree)) == 3 else None)
        if shown != expected:
            failures.append("the unfolded tree reads %r, not %r" % (shown, expected))
        editor = find_role(app, {pyatspi.ROLE_TEXT})
        if editor is None or editor.name != "节点文件":
            failures.append("the editor is called %r" % (editor.name if editor else None))
    finally:
        program.terminate()
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(1)
    print("the tree and the editor read as a screen reader reads them")


if __name__ == "__main__":
    main()
