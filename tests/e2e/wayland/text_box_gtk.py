#!/usr/bin/env python3
"""Another program the user works in: a native Wayland window titled "other program" with a
text box. Every key it receives and every text change is appended to the file given as argument,
so a test can tell whether keys meant for the browser reached it."""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

out_path = sys.argv[1]


def record(line):
    with open(out_path, "a", encoding="utf-8") as out:
        out.write(line + "\n")


window = Gtk.Window(title="other program")
window.set_default_size(400, 200)
entry = Gtk.Entry()
entry.connect("key-press-event", lambda _w, event: record("key " + Gtk.accelerator_name(event.keyval, event.state)) and False)
entry.connect("changed", lambda w: record("text " + w.get_text()))
window.add(entry)
# Records when the text box gets the keyboard focus, so a test can tell that the user's click
# took it there.
entry.connect("focus-in-event", lambda _w, _e: record("focus") and False)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
