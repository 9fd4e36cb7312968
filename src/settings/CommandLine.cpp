/*
 * Quotes and splits command lines by the same backslash and quote rules, so splitting a joined
 * line gives back its arguments, the empty ones included.
 */
#include "settings/CommandLine.h"

namespace stayvo {

std::string QuoteCommandArgument(std::string_view argument) {
  const bool needsQuotes =
      argument.empty() || argument.find_first_of(" \t\"") != std::string_view::npos;
  if (!needsQuotes) return std::string(argument);
  std::string quoted = "\"";
  // Backslashes are held back until the next character shows whether they precede a quote. For
  // example, a\"b becomes "a\\\"b", and splitting that gives a\"b again.
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');  // before the closing quote
  quoted += '"';
  return quoted;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const auto& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += QuoteCommandArgument(argument);
  }
  return line;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = commandLine.size();
  while (true) {
    while (i < n && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
    if (i >= n) break;
    std::string argument;
    bool inQuotes = false;
    // Inside quotes, blanks belong to the argument. An unclosed quote runs to the end of the line.
    while (i < n && (inQuotes || (commandLine[i] != ' ' && commandLine[i] != '\t'))) {
      if (commandLine[i] == '\\') {
        std::size_t backslashes = 0;
        while (i < n && commandLine[i] == '\\') {
          ++backslashes;
          ++i;
        }
        // 2n backslashes before a quote give n, and the quote then toggles quoting on the next
        // pass. 2n+1 give n and a literal quote.
        if (i < n && commandLine[i] == '"') {
          argument.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            argument += '"';
            ++i;
          }
        } else {
          // Backslashes that are not followed by a quote stay as they are.
          argument.append(backslashes, '\\');
        }
        continue;
      }
      if (commandLine[i] == '"') {
        // The quote itself is dropped, so a"b c" gives the single argument ab c.
        inQuotes = !inQuotes;
        ++i;
        continue;
      }
      argument += commandLine[i++];
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace stayvo
