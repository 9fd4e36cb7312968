#pragma once
// Desktop entry files as the XDG autostart folders hold them.
//
// An Exec value is written in two layers: each argument is quoted for the
// command line (inside double quotes " ` $ \ get a backslash; a literal %
// becomes %%), and then the whole line is escaped as a string value (\ as \\,
// line feed as \n, tab as \t, carriage return as \r). Reading undoes the
// layers in the opposite order.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stayvo {

// The string-value layer.
std::string EscapeDesktopString(std::string_view text);
std::string UnescapeDesktopString(std::string_view value);

// One argument in the command-line layer: quoted when it holds a reserved
// character or is empty.
std::string QuoteExecArgument(std::string_view argument);

// The Exec value (both layers) for these arguments; nothing when an argument
// is not UTF-8 or holds a control character other than tab, line feed or
// carriage return: a desktop entry cannot carry those.
std::optional<std::string> ExecFromArguments(const std::vector<std::string>& arguments);

// The arguments of an Exec value as found in a file (both layers undone,
// field codes such as %u dropped). Lenient: an entry written without the
// quoting it needs still gives its words.
std::vector<std::string> ArgumentsFromExec(std::string_view value);

// The keys of the [Desktop Entry] group with their values as written (still
// escaped); nothing when the text has no such group.
std::optional<std::map<std::string, std::string>> ParseDesktopEntry(std::string_view content);

// A complete autostart entry that starts the Exec value at log-on, after the
// panel is up so a tray icon has a home.
std::string AutostartEntryText(std::string_view name, std::string_view execValue,
                               std::string_view icon);

}  // namespace stayvo
