#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a program's accessible objects the way a screen reader does: through the AT-SPI
client library, from the accessibility bus of the session bus in DBUS_SESSION_BUS_ADDRESS.

  atspireader.py tree PID [--json]     the program's tree: role, name, description, value,
                                       states, actions and (in the JSON) text of each object
  atspireader.py do PID PATH ACTION    does the named action (any case) of the object at PATH
  atspireader.py set PID PATH VALUE    sets the value of the object at PATH
  atspireader.py serve                 the same commands, one a line, for a reader kept running

PATH is the object's place under the program's application object: child indices joined by
"/" (e.g. "0/3/1"), as the tree's JSON gives each object's; or a name, for the first object
of that name. Nothing is cached: each read asks the program. Exit status 0 on success, 2 for a wrong command line, 3 when no application of the
process is on the bus (yet), 4 when the object or action is not there or the program refused.
"""

import json
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The binding calls the action's name by a name it has since renamed; the library has only that.
warnings.filterwarnings("ignore", category=DeprecationWarning)

NOT_ON_BUS = 3
REFUSED = 4


def application_of(pid):
    desktop = Atspi.get_desktop(0)
    # The programs on the bus now, not when this reader last looked.
    desktop.clear_cache()
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                # A test reads values that change while it watches: never from a cache.
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        except GLib.Error:
            continue
    return None


def safely(read, fallback=None):
    try:
        return read()
    except GLib.Error:
        return fallback


def offers(accessible, interface):
    return interface in safely(accessible.get_interfaces, [])


def value_of(accessible):
    if not offers(accessible, "Value"):
        return None
    described = {
        "current": safely(accessible.get_current_value),
        "minimum": safely(accessible.get_minimum_value),
        "maximum": safely(accessible.get_maximum_value),
    }
    # The value as text ("0:05 of 0:10"), where the library and the program have it.
    text = None
    if hasattr(Atspi.Value, "get_text"):
        text = safely(lambda: Atspi.Value.get_text(accessible))
    if text:
        described["text"] = text
    return described


def text_of(accessible):
    """What an object with text (a text field, a document) holds, as a reader reads it out."""
    if not offers(accessible, "Text"):
        return None
    count = safely(lambda: Atspi.Text.get_character_count(accessible), 0)
    return safely(lambda: Atspi.Text.get_text(accessible, 0, count), "")


def actions_of(accessible):
    if not offers(accessible, "Action"):
        return []
    count = safely(accessible.get_n_actions, 0)
    return [safely(lambda i=i: accessible.get_action_name(i), "") for i in range(count)]


def describe(accessible, path):
    states = safely(lambda: accessible.get_state_set().get_states(), [])
    node = {
        "path": path,
        "role": safely(accessible.get_role_name, ""),
        "name": safely(accessible.get_name, ""),
        "description": safely(accessible.get_description, ""),
        "states": sorted(state.value_nick for state in states),
        "actions": actions_of(accessible),
        "children": [],
    }
    value = value_of(accessible)
    if value is not None:
        node["value"] = value
    text = text_of(accessible)
    if text is not None:
        node["text"] = text
    for i in range(safely(accessible.get_child_count, 0)):
        child = safely(lambda i=i: accessible.get_child_at_index(i))
        if child is not None:
            node["children"].append(describe(child, f"{path}/{i}" if path else str(i)))
    return node


def as_text(node, depth=0):
    line = "  " * depth + f"{node['role']} '{node['name']}'"
    if node["description"]:
        # One line an object, whatever lines the description has.
        line += " (" + " ".join(node["description"].split()) + ")"
    value = node.get("value")
    if value is not None:
        line += " value {current:g} of {minimum:g}-{maximum:g}".format(
            **{k: value[k] if value[k] is not None else float("nan")
               for k in ("current", "minimum", "maximum")})
        if "text" in value:
            line += f" \"{value['text']}\""
    notable = [s for s in ("checked", "focused") if s in node["states"]]
    # What a reader says of a part it cannot reach or that does nothing now.
    if "showing" not in node["states"]:
        notable.append("not showing")
    if "enabled" not in node["states"]:
        notable.append("unavailable")
    if notable:
        line += " [" + ", ".join(notable) + "]"
    if node["actions"]:
        line += " actions: " + ", ".join(node["actions"])
    lines = [line]
    for child in node["children"]:
        lines.extend(as_text(child, depth + 1))
    return lines


def named(accessible, name):
    if safely(accessible.get_name) == name:
        return accessible
    for i in range(safely(accessible.get_child_count, 0)):
        child = safely(lambda: accessible.get_child_at_index(i))
        found = named(child, name) if child is not None else None
        if found is not None:
            return found
    return None


def object_at(app, path):
    if not all(part.isdigit() for part in filter(None, path.split("/"))):
        return named(app, path)
    accessible = app
    for index in filter(None, path.split("/")):
        accessible = safely(lambda: accessible.get_child_at_index(int(index)))
        if accessible is None:
            return None
    return accessible


def do_action(accessible, wanted):
    for i, name in enumerate(actions_of(accessible)):
        if name.casefold() == wanted.casefold():
            return bool(safely(lambda: accessible.do_action(i), False))
    return False


def set_value(accessible, wanted):
    return offers(accessible, "Value") and bool(
        safely(lambda: accessible.set_current_value(wanted), False))


def run(args):
    """Carries out one command; returns its exit status and what it prints."""
    if len(args) < 2 or args[0] not in ("tree", "do", "set") or not args[1].isdigit():
        return 2, __doc__
    command, pid = args[0], int(args[1])
    app = application_of(pid)
    if app is None:
        return NOT_ON_BUS, f"no application of process {pid} on the accessibility bus"
    if command == "tree":
        tree = describe(app, "")
        return 0, json.dumps(tree) if "--json" in args[2:] else "\n".join(as_text(tree))
    if len(args) != 4:
        return 2, __doc__
    accessible = object_at(app, args[2])
    if accessible is None:
        return REFUSED, f"no object at {args[2]}"
    done = do_action(accessible, args[3]) if command == "do" else set_value(
        accessible, float(args[3]))
    if not done:
        return REFUSED, f"{command} {args[3]} at {args[2]} was refused"
    return 0, ""


def serve():
    """Answers commands, one a line as a JSON list of the arguments, with one line each: a
    JSON object of the "status" and the "output"."""
    context = GLib.MainContext.default()
    for line in sys.stdin:
        # What the bus told meanwhile (programs come and go) is taken in first.
        while context.iteration(False):
            pass
        try:
            status, output = run([str(arg) for arg in json.loads(line)])
        except (ValueError, TypeError) as error:
            status, output = 2, str(error)
        print(json.dumps({"status": status, "output": output}), flush=True)


def main(argv):
    Atspi.init()
    if argv[1:] == ["serve"]:
        serve()
        return 0
    status, output = run(argv[1:])
    print(output, file=sys.stdout if status == 0 else sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
