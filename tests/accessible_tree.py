#!/usr/bin/python3
"""The window as a screen reader sees it: starts quorix on the X server of DISPLAY with the
AT-SPI bus of the session, walks the accessible tree of the main window (each page selected in
turn), the communication log, the Assign Device dialog and the About box, and fails on a control
a person can reach without a name, or on two controls of one window with the same name.

Run under xvfb-run and dbus-run-session: accessible_tree.py QUORIX_PROGRAM"""

import os
import subprocess
import sys
import tempfile
import time

try:
    import gi
    gi.require_version("Atspi", "2.0")
    import pyatspi
    from gi.repository import Atspi, Gio, GLib
except ImportError as missing:
    print(f"SKIP: {missing} (Debian python3-pyatspi)")
    sys.exit(77)

# Controls a person can act on even where they take no keyboard focus (tool bar buttons).
ACTING_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_PAGE_TAB,
}
# Menus are windows of their own, walked when they are open.
POPUP_ROLES = {pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU}
WAIT_SECONDS = 20

failures = []


def wait_for(what, find):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    raise SystemExit(f"FAIL: {what} did not appear within {WAIT_SECONDS} s")



def children(node):
    return [child for child in node if child is not None]


def state(node, which):
    node.clear_cache()
    return node.getState().contains(which)


# Qt names the page tab list after its current page.
def current_page(tabs):
    tabs.clear_cache()
    return tabs.get_name()


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return [name for name in names if name]


def reachable_controls(node, trail=()):
    """(trail, node) of every control showing that a person can act on."""
    role = node.getRole()
    if trail and (role in POPUP_ROLES or role == pyatspi.ROLE_LIST
                  and node.parent.getRole() == pyatspi.ROLE_COMBO_BOX):
        return []
    found = []
    if state(node, pyatspi.STATE_SHOWING) and (
            state(node, pyatspi.STATE_FOCUSABLE) or role in ACTING_ROLES):
        found.append((trail, node))
    for index, child in enumerate(children(node)):
        found += reachable_controls(child, trail + (index,))
    return found


def describe(node):
    return f"{node.getRoleName()} {node.name!r}"


class WindowCheck:
    """The controls of one window, gathered over the views of it (pages) that were shown."""

    def __init__(self, title):
        self.title = title
        self.controls = {}

    def gather(self, window):
        for trail, node in reachable_controls(window):
            self.controls[trail] = node

    def check(self):
        by_name = {}
        for node in self.controls.values():
            name = node.name.strip()
            role = node.getRole()
            # On Linux Qt names a combo box by its value: what it is comes from its label.
            if role == pyatspi.ROLE_COMBO_BOX and not labelled_by(node):
                failures.append(f"{self.title}: {describe(node)} has no label")
            if not name and not labelled_by(node):
                failures.append(f"{self.title}: {describe(node)} has no name")
                continue
            # A page tab list is named after its selected tab, by Qt's design.
            if role in (pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_COMBO_BOX):
                continue
            by_name.setdefault(name, []).append(node)
        for name, nodes in by_name.items():
            if len(nodes) > 1:
                failures.append(f"{self.title}: {len(nodes)} controls named {name!r}: "
                                + ", ".join(describe(node) for node in nodes))
        print(f"{self.title}: {len(self.controls)} controls")
        for node in self.controls.values():
            print(f"  {describe(node)}  {node.description!r}")


def find_node(root, role, name=None):
    if root.getRole() == role and (name is None or root.name == name):
        return root
    for child in children(root):
        found = find_node(child, role, name)
        if found:
            return found
    return None


def all_nodes(root):
    found = [root]
    for child in children(root):
        found += all_nodes(child)
    return found


def check_combo_boxes(title, window):
    """A combo box named by its value alone, or a pop-up list without a name, fails."""
    for combo in all_nodes(window):
        if combo.getRole() != pyatspi.ROLE_COMBO_BOX:
            continue
        lists = [child for child in children(combo) if child.getRole() == pyatspi.ROLE_LIST]
        values = {item.name for popup in lists for item in children(popup)}
        if combo.name in values or not combo.name.strip():
            failures.append(f"{title}: {describe(combo)} is named only by its value")
        for popup in lists:
            if not popup.name.strip():
                failures.append(f"{title}: the pop-up list of {describe(combo)} has no name")


def check_tool_bars(title, window):
    """Every button of a tool bar has a name, shown or not (Qt's extension button)."""
    for bar in all_nodes(window):
        if bar.getRole() != pyatspi.ROLE_TOOL_BAR:
            continue
        for button in all_nodes(bar)[1:]:
            if button.getRole() in ACTING_ROLES and not button.name.strip():
                failures.append(f"{title}: a tool bar {button.getRoleName()} has no name")


def check_result_field(window):
    """The result field opens the log on a click: it reads as a button."""
    field = next((node for node in all_nodes(window)
                  if node.name == "Result of the last exchange"), None)
    if field is None:
        failures.append("main window: no result field")
    elif field.getRole() != pyatspi.ROLE_PUSH_BUTTON:
        failures.append(f"main window: the result field is a {field.getRoleName()}, "
                        "not a button")


def window_of(application, name):
    return next((window for window in children(application)
                 if window.name == name
                 and state(window, pyatspi.STATE_SHOWING)), None)


class Actions:
    """Presses through the AT-SPI bus without waiting for the answer: a modal dialog answers
    only once it has been closed."""

    def __init__(self):
        address = Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
            GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def press(self, node):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        index = names.index("Press") if "Press" in names else 0
        self.bus.call(node.app.bus_name, node.path, "org.a11y.atspi.Action", "DoAction",
                      GLib.Variant("(i)", (index,)), None, Gio.DBusCallFlags.NONE, -1,
                      None, None)
        self.bus.flush_sync(None)


def check_main_window(application, actions):
    frame = wait_for("the main window", lambda: window_of(application, "Quorix"))
    tabs = wait_for("the page tabs", lambda: find_node(frame, pyatspi.ROLE_PAGE_TAB_LIST))
    check = WindowCheck("main window")
    pages = [tab for tab in children(tabs) if tab.getRole() == pyatspi.ROLE_PAGE_TAB]
    if len(pages) != 4:
        failures.append(f"main window: {len(pages)} page tabs, not 4")
    for page in pages:
        actions.press(page)
        wait_for(f"page {page.name!r}", lambda: current_page(tabs) == page.name)
        check.gather(frame)
        check_combo_boxes("main window", frame)
    check.check()
    check_tool_bars("main window", frame)
    check_result_field(frame)
    actions.press(pages[0])
    return frame


def check_dialog(application, actions, title, opener, close_name):
    actions.press(opener)
    window = wait_for(title, lambda: window_of(application, title))
    check = WindowCheck(title)
    check.gather(window)
    check.check()
    actions.press(find_node(window, pyatspi.ROLE_PUSH_BUTTON, close_name))
    wait_for(f"{title} closed",
             lambda: window_of(application, title) is None)


def check_windows(application):
    actions = Actions()
    frame = check_main_window(application, actions)

    log_item = find_node(frame, pyatspi.ROLE_MENU_ITEM, "Communication Log")
    actions.press(log_item)
    log = wait_for("the communication log", lambda: window_of(
        application, "Quorix Communication Log"))
    check = WindowCheck("communication log")
    check.gather(log)
    check.check()

    tabs = find_node(frame, pyatspi.ROLE_PAGE_TAB_LIST)
    wait_for("the Properties page", lambda: current_page(tabs) == "Properties")
    assign = find_node(frame, pyatspi.ROLE_PUSH_BUTTON, "Assign Device...")
    check_dialog(application, actions, "Assign a device to COM2", assign, "Cancel")
    about = find_node(frame, pyatspi.ROLE_MENU_ITEM, "About")
    check_dialog(application, actions, "Orvandel GmbH", about, "Ok")


def main():
    program = sys.argv[1]
    home = tempfile.TemporaryDirectory()
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                       HOME=home.name, XDG_CONFIG_HOME=os.path.join(home.name, "config"),
                       XDG_STATE_HOME=os.path.join(home.name, "state"),
                       XDG_DATA_HOME=os.path.join(home.name, "data"))
    for variable in [name for name in environment
                     if name.startswith("QUORIX_COM") or name == "LANGUAGE"]:
        del environment[variable]
    os.makedirs(environment["XDG_CONFIG_HOME"] + "/Hallestad")
    with open(environment["XDG_CONFIG_HOME"] + "/Hallestad/Morvalo.ini", "w") as settings:
        settings.write("[General]\nCOM=2\n")
    Atspi.set_timeout(5000, 20000)
    # The program looks for the bus once, at its start: the registry is up before it.
    print(f"{pyatspi.Registry.getDesktop(0).childCount} programs on the AT-SPI bus before")
    quorix = subprocess.Popen([program], env=environment)
    try:
        name = os.path.basename(program)
        application = wait_for("quorix on the AT-SPI bus", lambda: next(
            (app for app in children(pyatspi.Registry.getDesktop(0)) if app.name == name
             and app.childCount), None))
        check_windows(application)
    finally:
        quorix.terminate()
        quorix.wait(timeout=WAIT_SECONDS)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
