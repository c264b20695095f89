"""A GTK 3 program for the auto-show test: a window at the top of the
screen with a text entry, a password entry and a button, and one at the
bottom with another entry. Writes where each widget's middle is on the
screen to PLACES once both windows are shown, and each entry's text to
TEXTS/NAME whenever it changes."""
import json
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

places_file, texts = sys.argv[1], sys.argv[2]
widgets = {}


def keep_text(entry, name):
    with open(os.path.join(texts, name), "w", encoding="utf-8") as out:
        out.write(entry.get_text())


def window_at(y, children):
    window = Gtk.Window(title="focus test")
    window.set_decorated(False)
    window.move(100, y)
    box = Gtk.Box(orientation=Gtk.Orientation.HORIZONTAL, spacing=20)
    for name, widget in children:
        widgets[name] = widget
        box.pack_start(widget, False, False, 0)
        if isinstance(widget, Gtk.Entry):
            widget.connect("changed", keep_text, name)
    window.add(box)
    window.show_all()
    return window


def write_places():
    places = {}
    for name, widget in widgets.items():
        gdk_window = widget.get_window()
        if gdk_window is None or not widget.get_mapped():
            return True
        allocation = widget.get_allocation()
        _, x, y = gdk_window.get_origin()
        places[name] = [x + allocation.x + allocation.width // 2, y + allocation.y + allocation.height // 2]
    with open(places_file + ".new", "w", encoding="utf-8") as out:
        json.dump(places, out)
    os.rename(places_file + ".new", places_file)
    return False


password = Gtk.Entry()
password.set_visibility(False)
password.set_input_purpose(Gtk.InputPurpose.PASSWORD)
top = window_at(40, [("entry", Gtk.Entry()), ("password", password), ("button", Gtk.Button(label="Button"))])
screen_height = top.get_screen().get_height()
bottom = window_at(screen_height - 60, [("low", Gtk.Entry())])
for window in (top, bottom):
    window.connect("destroy", Gtk.main_quit)
GLib.timeout_add(100, write_places)
Gtk.main()
