#!/usr/bin/python3
"""Prints the arguments GLib would start for a desktop entry's Exec line,
each followed by a NUL byte: GLib's key-file reader undoes the string
escapes, its shell parser the quoting, then %% becomes %.
Exit 77 when GLib's Python binding is missing."""
import sys

try:
    import gi
    from gi.repository import GLib
except ImportError:
    sys.exit(77)

key_file = GLib.KeyFile()
key_file.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
exec_line = key_file.get_string("Desktop Entry", "Exec")
ok, argv = GLib.shell_parse_argv(exec_line)
for argument in argv:
    sys.stdout.write(argument.replace("%%", "%") + "\0")
