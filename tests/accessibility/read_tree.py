#!/usr/bin/python3
"""What a screen reader reads of a program: its accessible objects, read through the desktop's
accessibility bus (AT-SPI), printed as JSON.

read_tree.py <process id>

The program answers on the thread that draws its preview, one frame at a time on a software
renderer, and a frame there can take most of a second. Asked one question after another, as the
AT-SPI bindings ask, the dialog's few hundred questions took minutes on a busy machine; so every
question about one depth of the tree is asked at once, and the program answers them together."""
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

import pyatspi  # noqa: E402

ACCESSIBLE = "org.a11y.atspi.Accessible"
ROOT = "/org/a11y/atspi/accessible/root"
TIMEOUT_MS = 120000


class Bus:
    """The accessibility bus, asked many questions at a time."""

    def __init__(self):
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, None, Gio.DBusCallFlags.NONE, TIMEOUT_MS).unpack()[0]
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)

    def ask(self, questions):
        """Each question (name, path, interface, method, arguments) answered, in their order;
        an error answers as None."""
        answers = [None] * len(questions)
        pending = [len(questions)]
        loop = GLib.MainLoop()

        def answered(connection, result, index):
            try:
                answers[index] = connection.call_finish(result).unpack()
            except GLib.Error:
                pass
            pending[0] -= 1
            if pending[0] == 0:
                loop.quit()

        for index, (name, path, interface, method, arguments) in enumerate(questions):
            self.connection.call(name, path, interface, method, arguments, None,
                                 Gio.DBusCallFlags.NONE, TIMEOUT_MS, None, answered, index)
        if questions:
            loop.run()
        return answers

    def ask_one(self, *question):
        return self.ask([question])[0]


def prop(name, path, interface, key):
    return (name, path, "org.freedesktop.DBus.Properties", "Get",
            GLib.Variant("(ss)", (interface, key)))


def application(bus, pid):
    """The bus name of the application with that process id, once it has put its objects on the
    bus (5 s at most); or None and the names it found instead."""
    seen = []
    for _ in range(50):
        children = bus.ask_one("org.a11y.atspi.Registry", ROOT, ACCESSIBLE, "GetChildren", None)
        names = [name for name, _ in (children[0] if children else [])]
        pids = bus.ask([("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)))
                        for name in names])
        seen = ["%s (%s)" % (name, p[0] if p else "?") for name, p in zip(names, pids)]
        for name, p in zip(names, pids):
            if p and p[0] == pid:
                count = bus.ask_one(*prop(name, ROOT, ACCESSIBLE, "ChildCount"))
                if count and count[0] > 0:
                    return name, seen
        time.sleep(0.1)
    return None, seen


def state_names(bits):
    """The states' names as the bindings give them; one this release does not know, by number."""
    names = []
    for word, value in enumerate(bits):
        for bit in range(32):
            if value & (1 << bit):
                try:
                    names.append(pyatspi.stateToString(Atspi.StateType(word * 32 + bit)))
                except ValueError:
                    names.append("state %d" % (word * 32 + bit))
    return sorted(names)


def role_name(role):
    try:
        return Atspi.role_get_name(Atspi.Role(role))
    except ValueError:
        return "role %d" % role


def read(bus, name):
    """The application's tree, read a depth at a time."""
    root = {}
    level = [(root, name, ROOT)]  # each node with its bus name and object path
    while level:
        questions = []
        for _, owner, path in level:
            questions += [
                (owner, path, ACCESSIBLE, "GetRole", None),
                prop(owner, path, ACCESSIBLE, "Name"),
                prop(owner, path, ACCESSIBLE, "Description"),
                (owner, path, ACCESSIBLE, "GetState", None),
                (owner, path, ACCESSIBLE, "GetInterfaces", None),
                (owner, path, ACCESSIBLE, "GetRelationSet", None),
                (owner, path, ACCESSIBLE, "GetChildren", None),
            ]
        answers = bus.ask(questions)
        after = []  # the values and the labels' names, asked together once this depth is known
        next_level = []
        for i, (n, owner, path) in enumerate(level):
            role, label, description, bits, interfaces, relations, children = \
                answers[7 * i:7 * i + 7]
            n.update({
                "role": role_name(role[0]) if role else "",
                "name": label[0] if label else "",
                "description": description[0] if description else "",
                "states": state_names(bits[0]) if bits else [],
                "labelledBy": [],
                "children": [],
            })
            if interfaces and "org.a11y.atspi.Value" in interfaces[0]:
                after.append(
                    (n, "value", prop(owner, path, "org.a11y.atspi.Value", "CurrentValue")))
            for kind, targets in (relations[0] if relations else []):
                if kind == Atspi.RelationType.LABELLED_BY and targets:
                    target_owner, target_path = targets[0]
                    after.append(
                        (n, "labelledBy", prop(target_owner, target_path, ACCESSIBLE, "Name")))
            for child_owner, child_path in (children[0] if children else []):
                if child_path != "/org/a11y/atspi/null":
                    child = {}
                    n["children"].append(child)
                    next_level.append((child, child_owner, child_path))
        for (n, key, _), answer in zip(after, bus.ask([q for _, _, q in after])):
            if answer is None:
                continue
            if key == "value":
                n["value"] = answer[0]
            else:
                n["labelledBy"].append(answer[0])
        level = next_level
    return root


def main():
    pid = int(sys.argv[1])
    bus = Bus()
    name, seen = application(bus, pid)
    if name is None:
        print(json.dumps({"error": "no application with process id %d on the accessibility bus, only: %s"
                          % (pid, ", ".join(seen))}))
        return 1
    print(json.dumps(read(bus, name), ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
