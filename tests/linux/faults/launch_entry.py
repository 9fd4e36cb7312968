#!/usr/bin/python3
"""Starts a desktop entry file the way a GLib-based session starts its
autostart entries (Gio.DesktopAppInfo) and returns once it is launched.
Exit 77 when GLib's Python binding is missing, 1 when the launch fails."""
import sys

try:
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio
except (ImportError, ValueError):
    sys.exit(77)

info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
if info is None:
    print("not a desktop entry GLib accepts", file=sys.stderr)
    sys.exit(1)
sys.exit(0 if info.launch([], None) else 1)
