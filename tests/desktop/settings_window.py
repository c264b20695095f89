"""The settings window as a screen reader sees it: started in a D-Bus
session with the accessibility bus, its controls found by their accessible
names and worked through AT-SPI, and what the running keyboard took read
back with quillet-desktop --get.

    settings_window.py BIN ROOT SHOT.png
"""
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Its get_action_name is deprecated for a get_name that Python cannot reach.
warnings.filterwarnings("ignore", category=DeprecationWarning)
bin_dir, root, shot = sys.argv[1:4]
failures = []


def desktop(*arguments):
    done = subprocess.run([f"{bin_dir}/quillet-desktop", "--root", root, *arguments],
                          capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def get(name):
    return desktop("--get", name)[1].strip()


def check(what, wanted, read, seconds=10):
    """Waits for read() to give wanted, as the window's requests take a moment."""
    deadline = time.monotonic() + seconds
    got = read()
    while got != wanted and time.monotonic() < deadline:
        time.sleep(0.1)
        got = read()
    if got == wanted:
        print(f"ok: {what}")
    else:
        failures.append(f"{what}: wanted {wanted!r}, got {got!r}")
        print(f"FAILED: {failures[-1]}")


def find_application(name, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        root_node = Atspi.get_desktop(0)
        for i in range(root_node.get_child_count()):
            application = root_node.get_child_at_index(i)
            if application is not None and application.get_name() == name:
                return application
        time.sleep(0.2)
    raise SystemExit(f"FAILED: no application {name} on the accessibility bus")


def find(node, name, role=None):
    """The first node below `node` with that accessible name (and role).
    Rows that the window makes again while the search runs (the languages'
    after each change) are gone from under it: they are passed over."""
    try:
        if node.get_name() == name and (role is None or node.get_role_name() == role):
            return node
        count = node.get_child_count()
    except GLib.GError:
        return None
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.GError:
            continue
        if child is not None:
            found = find(child, name, role)
            if found is not None:
                return found
    return None


def act(node, action_names=("click", "toggle", "activate", "press")):
    for i in range(node.get_n_actions()):
        # get_action_name: Action's get_name is hidden by Accessible's.
        if node.get_action_name(i) in action_names:
            node.do_action(i)
            return
    raise SystemExit(f"FAILED: {node.get_name()} has no action to press")


def control(application, name, role=None, seconds=10):
    deadline = time.monotonic() + seconds
    node = find(application, name, role)
    while node is None and time.monotonic() < deadline:
        time.sleep(0.1)
        node = find(application, name, role)
    if node is None:
        failures.append(f"no control named {name!r}")
        print(f"FAILED: {failures[-1]}")
    return node


def is_checked(application, name, role):
    """Whether the control is checked now, found afresh; None when it is
    not there (made again just now)."""
    node = find(application, name, role)
    try:
        return None if node is None else node.get_state_set().contains(Atspi.StateType.CHECKED)
    except GLib.GError:
        return None


# The bus answers before the window starts, so the window finds it.
Atspi.get_desktop(0)
window = subprocess.Popen([f"{bin_dir}/quillet-settings", "--root", root])
try:
    application = find_application("quillet-settings")

    # Every setting the window shows has a control of its title.
    listed = [line.split("\t") for line in desktop("--list-settings")[1].splitlines()]
    for name, _kind, _allowed, _default, title in listed:
        if name != "StartupActivation":
            control(application, title)

    key_sound = control(application, "Key sound", "toggle button")
    check("the key sound starts off", "0", lambda: get("KeySoundOn"))
    act(key_sound)
    check("the key sound switch turns the running keyboard's key sound on", "1", lambda: get("KeySoundOn"))

    act(control(application, "graphite", "radio button"))
    check("the graphite skin is picked by its name", "graphite", lambda: get("SkinName"))

    control(application, "Repeat delay", "spin button").set_current_value(250)
    check("the repeat delay is set by value", "250", lambda: get("RepeatDelay"))

    # Taking away the only language is refused: the reason is shown and the
    # box is checked again.
    us = control(application, "US", "check box")
    act(us)
    status = control(application, "Status", "label")
    check("a refusal is said in the window", "Languages needs at least one language",
          lambda: status.get_text(0, -1))
    check("the refused language stays", "US", lambda: get("Languages"))
    check("the refused language's box is checked again", True,
          lambda: is_checked(application, "US", "check box"))

    act(control(application, "French", "check box"))
    check("a checked language is added after the others", "US,French", lambda: get("Languages"))
    time.sleep(0.5)
    act(control(application, "Move French up", "push button"))
    check("a language moves up in the order", "French,US", lambda: get("Languages"))

    subprocess.run([f"{bin_dir}/quillet-desktop-shot", shot], check=False)

    # The abbreviations' editor shows the keyboard's list and saves it whole.
    act(control(application, "Edit abbreviations", "push button"))
    check("the editor lists the keyboard's abbreviations", True,
          lambda: find(application, "btw", "table cell") is not None)
    act(control(application, "Save", "push button"))
    check("the editor saves the list", "The abbreviations are saved.",
          lambda: find(application, "Status", "label").get_text(0, -1))
    check("the saved list is the keyboard's", True,
          lambda: "btw\tby the way" in desktop("--autotext")[1].splitlines())

    act(control(application, "Reset to defaults", "push button"))
    check("reset puts the key sound back", "0", lambda: get("KeySoundOn"))
    check("reset puts the skin back", "blue", lambda: get("SkinName"))
    check("reset puts the languages back", "US", lambda: get("Languages"))
    check("the window shows the default again", False,
          lambda: is_checked(application, "Key sound", "toggle button"))
finally:
    window.terminate()
    window.wait(timeout=10)

sys.exit(1 if failures else 0)
