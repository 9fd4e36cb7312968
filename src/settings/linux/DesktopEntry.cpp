/*
 * Builds and reads XDG desktop-entry text for autostart, keeping no state between calls. Writing
 * runs an argument list through ExecFromArguments, which checks each argument, quotes it with
 * QuoteExecArgument and then escapes the joined line with EscapeDesktopString; AutostartEntryText
 * then wraps that Exec value in a full entry. Reading runs the other way: ParseDesktopEntry
 * collects the raw values of the [Desktop Entry] group, and ArgumentsFromExec unescapes the string
 * layer, splits and unquotes the words and expands field codes. The helpers in the anonymous
 * namespace hold the character classes that both directions share.
 */
#include "settings/linux/DesktopEntry.h"

#include "util/Utf8.h"

namespace stayvo {

namespace {

// True for control bytes other than tab, line feed and carriage return, and for DEL;
// ExecFromArguments refuses an argument that holds any of them.
bool IsUnrepresentable(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

bool IsReserved(char c) {
  // Any of these characters forces QuoteExecArgument to wrap the argument in double quotes; the
  // blanks are in the list, so "a b" becomes "\"a b\"".
  static constexpr std::string_view kReserved = " \t\n\r\"'\\><~|&;$*?#()`";
  return kReserved.find(c) != std::string_view::npos;
}

bool IsFieldCode(char c) {
  // Only these letters count as field codes after %; a % before any other letter is kept as
  // written.
  static constexpr std::string_view kCodes = "fFuUdDnNickvm";
  return kCodes.find(c) != std::string_view::npos;
}

// %% gives %, a field code is dropped; an argument that was a field code
// alone vanishes (there are no files or addresses to hand over at log-on).
std::optional<std::string> ExpandFieldCodes(const std::string& argument) {
  std::string expanded;
  bool hadCode = false;
  for (std::size_t i = 0; i < argument.size(); ++i) {
    // A % as the last character has no partner and is copied literally. For example, "50%%" gives
    // "50%" and "--open=%u" gives "--open=".
    if (argument[i] == '%' && i + 1 < argument.size()) {
      const char next = argument[i + 1];
      if (next == '%') {
        expanded += '%';
        ++i;
        continue;
      }
      if (IsFieldCode(next)) {
        hadCode = true;
        ++i;
        continue;
      }
    }
    expanded += argument[i];
  }
  // A bare code such as "%f" yields nothing, so its argument is dropped. "--file=%f" keeps
  // "--file=", and an argument that was empty to begin with stays an empty string.
  if (hadCode && expanded.empty()) return std::nullopt;
  return expanded;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string EscapeDesktopString(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += c;
    }
  }
  // A leading blank would be read as the blank after "=".
  if (!escaped.empty() && escaped.front() == ' ') escaped.replace(0, 1, "\\s");
  return escaped;
}

std::string UnescapeDesktopString(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (value[i + 1]) {
      case '\\':
        text += '\\';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case 's':
        text += ' ';
        break;
      default:  // not an escape of this layer: leave it to the next one
        text += '\\';
        text += value[i + 1];
    }
    // Skips the escaped character that was just consumed.
    ++i;
  }
  return text;
}

std::string QuoteExecArgument(std::string_view argument) {
  // An empty argument must be quoted so that it survives as "\"\"" and does not vanish between
  // separators.
  bool needsQuotes = argument.empty();
  std::string body;
  for (const char c : argument) {
    if (IsReserved(c)) needsQuotes = true;
    // % is doubled whether or not quotes follow, so that ArgumentsFromExec's field-code pass gives
    // it back; for example, "100%" becomes "100%%".
    if (c == '%') {
      body += "%%";
      continue;
    }
    body += c;
  }
  if (!needsQuotes) return body;
  std::string quoted = "\"";
  for (const char c : body) {
    // Only these four characters get a backslash, the same four that ArgumentsFromExec strips
    // inside quotes.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::optional<std::string> ExecFromArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const auto& argument : arguments) {
    // GLib refuses a value that is not UTF-8 and then sees no Exec at all.
    if (!IsValidUtf8(argument)) return std::nullopt;
    for (const char c : argument) {
      if (IsUnrepresentable(static_cast<unsigned char>(c))) return std::nullopt;
    }
    if (!line.empty()) line += ' ';
    line += QuoteExecArgument(argument);
  }
  // The string layer goes on last, over the whole line, so a quoting backslash doubles in the
  // file: a$b becomes "a\$b" and is then written as "a\\$b". An empty list gives an empty string,
  // not nothing.
  return EscapeDesktopString(line);
}

std::vector<std::string> ArgumentsFromExec(std::string_view value) {
  const std::string line = UnescapeDesktopString(value);
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = line.size();
  // A carriage return is not a separator, so one left by unescaping stays inside its argument.
  const auto isSeparator = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  while (true) {
    while (i < n && isSeparator(line[i])) ++i;
    if (i >= n) break;
    std::string argument;
    while (i < n && !isSeparator(line[i])) {
      // Quoted and unquoted parts run together into one word: ab"c d" gives the single argument
      // "abc d".
      if (line[i] != '"') {
        argument += line[i++];
        continue;
      }
      // A quoted part, up to the closing quote (or the end of a broken line).
      ++i;
      while (i < n && line[i] != '"') {
        // Only the four characters the writer escapes lose their backslash; any other backslash
        // pair inside quotes is kept as two characters.
        if (line[i] == '\\' && i + 1 < n) {
          const char next = line[i + 1];
          if (next == '"' || next == '`' || next == '$' || next == '\\') {
            argument += next;
            i += 2;
            continue;
          }
        }
        argument += line[i++];
      }
      if (i < n) ++i;  // the closing quote
    }
    // Field codes are expanded after unquoting, so a %u inside quotes is dropped as well, and an
    // argument that was only a code is left out.
    if (auto expanded = ExpandFieldCodes(argument)) arguments.push_back(std::move(*expanded));
  }
  return arguments;
}

std::optional<std::map<std::string, std::string>> ParseDesktopEntry(std::string_view content) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  std::map<std::string, std::string> keys;
  bool inGroup = false;
  bool found = false;
  while (!content.empty()) {
    const std::size_t newline = content.find('\n');
    std::string_view line = content.substr(0, newline);
    content.remove_prefix(newline == std::string_view::npos ? content.size() : newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    if (trimmed.front() == '[') {
      // Any group header after [Desktop Entry] has been seen ends parsing, so a second [Desktop
      // Entry] group further down is never read.
      if (found && inGroup) break;  // the group has ended
      inGroup = trimmed == "[Desktop Entry]";
      found = found || inGroup;
      continue;
    }
    // Keys of earlier groups, and lines before any header, are skipped.
    if (!inGroup) continue;
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key(TrimBlanks(trimmed.substr(0, equals)));
    std::string_view value = trimmed.substr(equals + 1);
    // Only the blanks after '=' are removed here; trailing blanks were already cut when the whole
    // line was trimmed.
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    keys.emplace(key, std::string(value));  // of duplicates the first counts
  }
  // Text without the group gives nothing, while a group with no keys gives an empty map.
  if (!found) return std::nullopt;
  return keys;
}

// execValue is copied as given, so it must already carry both layers, as ExecFromArguments returns
// them. Only the name is escaped here, and the icon goes in unchanged.
std::string AutostartEntryText(std::string_view name, std::string_view execValue,
                               std::string_view icon) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + EscapeDesktopString(name) + "\n";
  text += "Exec=" + std::string(execValue) + "\n";
  text += "Icon=" + std::string(icon) + "\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  text += "X-GNOME-Autostart-Delay=3\n";
  text += "X-KDE-autostart-after=panel\n";
  text += "X-LXQt-Need-Tray=true\n";
  return text;
}

}  // namespace stayvo
