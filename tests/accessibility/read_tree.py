#!/usr/bin/python3
"""What a screen reader reads of a program: its accessible objects, read through the desktop's
accessibility bus (AT-SPI), printed as JSON.

read_tree.py <process id>"""
import json
import sys
import time

import pyatspi


def application(pid):
    """The application with that process id on the desktop, once it is there (5 s at most)."""
    for _ in range(50):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass
        time.sleep(0.1)
    return None


def node(accessible):
    states = accessible.getState().getStates()
    item = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
        "states": sorted(pyatspi.stateToString(s) for s in states),
        "children": [],
    }
    try:
        item["value"] = accessible.queryValue().currentValue
    except NotImplementedError:
        pass
    item["labelledBy"] = [r.getTarget(0).name for r in accessible.getRelationSet()
                          if r.getRelationType() == pyatspi.RELATION_LABELLED_BY and r.getNTargets() > 0]
    for child in accessible:
        if child is not None:
            item["children"].append(node(child))
    return item


def main():
    pid = int(sys.argv[1])
    app = application(pid)
    if app is None:
        seen = []
        for other in pyatspi.Registry.getDesktop(0):
            try:
                seen.append("%s (%d)" % (other.name, other.get_process_id()))
            except Exception as error:
                seen.append(str(error))
        print(json.dumps({"error": "no application with process id %d on the accessibility bus, only: %s"
                          % (pid, ", ".join(seen))}))
        return 1
    print(json.dumps(node(app), ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
