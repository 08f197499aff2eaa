#!/usr/bin/python3
# Asks korvane's accessibility tree (AT-SPI on the session bus) what the
# window shows, for scripts/check-walk.
#   walk-probe.py wait SECONDS TEXT [TEXT ...]   exits 0 once an object that is
#       showing has a name equal to one of the TEXTs or holding one (a table
#       row is named by its cells, joined), 1 when none came
#   walk-probe.py exact SECONDS TEXT [TEXT ...]  the same, for a name equal to a TEXT
#   walk-probe.py point SECONDS TEXT [TEXT ...]  prints "X Y", the centre on
#       the screen of the first showing object named one of the TEXTs (in the
#       order given; failing that, whose name holds it), once one comes; exits
#       1 when none came
#   walk-probe.py dump                           prints every showing name
# Qt exposes its widgets on AT-SPI when QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
import sys
import time

import pyatspi

APP = "korvane"
MAX_NODES = 20000


def korvane():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP:
            return app
    return None


def showing(root):
    """The objects that are showing, walked breadth first, as (name, node)."""
    found = []
    queue = [root]
    seen = 0
    while queue and seen < MAX_NODES:
        node = queue.pop(0)
        seen += 1
        try:
            state = node.getState()
            if node is not root and not state.contains(pyatspi.STATE_SHOWING):
                continue
            if node.name:
                found.append((node.name, node))
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None:
                    queue.append(child)
        except Exception:  # an object that went away while it was read
            continue
    return found


def showing_names(root):
    return [name for name, _ in showing(root)]


def centre(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if extents.width <= 0 or extents.height <= 0:
        return None
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if sys.argv[1] == "dump":
        app = korvane()
        if app is None:
            sys.exit("korvane is not on the accessibility bus")
        for name in showing_names(app):
            print(name)
        return
    if sys.argv[1] in ("wait", "exact"):
        deadline = time.monotonic() + float(sys.argv[2])
        wanted = sys.argv[3:]
        exact = sys.argv[1] == "exact"
        while True:
            app = korvane()
            if app is not None:
                names = showing_names(app)
                if any(text == name if exact else text in name for name in names for text in wanted):
                    return
            if time.monotonic() > deadline:
                sys.exit(1)
            time.sleep(0.5)
    if sys.argv[1] == "point":
        deadline = time.monotonic() + float(sys.argv[2])
        wanted = sys.argv[3:]
        while True:
            app = korvane()
            if app is not None:
                nodes = showing(app)
                candidates = [node for text in wanted for name, node in nodes if name == text]
                candidates += [node for text in wanted for name, node in nodes if text in name and name != text]
                for node in candidates:
                    try:
                        point = centre(node)
                    except Exception:
                        point = None
                    if point is not None:
                        print(point[0], point[1])
                        return
            if time.monotonic() > deadline:
                sys.exit(1)
            time.sleep(0.5)
    sys.exit("unknown command " + sys.argv[1])


if __name__ == "__main__":
    main()
