#include "settings/ProfileText.h"

#include <vector>

namespace stayvo {

namespace {

struct Line {
  std::size_t begin = 0;    // first byte of the line
  std::size_t end = 0;      // first byte of its line end (or of the next line)
  std::size_t next = 0;     // first byte of the next line
};

std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  std::size_t begin = 0;
  while (begin < content.size()) {
    const std::size_t newline = content.find('\n', begin);
    Line line;
    line.begin = begin;
    line.next = newline == std::string_view::npos ? content.size() : newline + 1;
    line.end = newline == std::string_view::npos ? content.size() : newline;
    if (line.end > line.begin && content[line.end - 1] == '\r') --line.end;
    lines.push_back(line);
    begin = line.next;
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name or key
  std::string_view value;  // entries only
};

ParsedLine Parse(std::string_view text, bool firstLine) {
  if (firstLine && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 mark
  text = Trim(text);
  ParsedLine parsed;
  if (text.empty() || text.front() == ';' || text.front() == '#') return parsed;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    parsed.kind = LineKind::Section;
    parsed.name = Trim(text.substr(1, close == std::string_view::npos ? text.npos : close - 1));
    return parsed;
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return parsed;
  parsed.kind = LineKind::Entry;
  parsed.name = Trim(text.substr(0, equals));
  parsed.value = Trim(text.substr(equals + 1));
  return parsed;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The line range [first, last) of the first section with this name, after
// its header; first == npos when there is no such section.
struct SectionRange {
  std::size_t header = std::string_view::npos;
  std::size_t first = 0;
  std::size_t last = 0;
};

SectionRange FindSection(std::string_view content, const std::vector<Line>& lines,
                         std::string_view section) {
  SectionRange range;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto parsed =
        Parse(content.substr(lines[i].begin, lines[i].end - lines[i].begin), i == 0);
    if (parsed.kind != LineKind::Section) continue;
    if (range.header != std::string_view::npos) {
      range.last = i;
      return range;
    }
    if (SameName(parsed.name, section)) {
      range.header = i;
      range.first = i + 1;
    }
  }
  range.last = lines.size();
  return range;
}

bool HasLineBreak(std::string_view text) {
  return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

std::string_view LineEndOf(std::string_view content) {
  const std::size_t newline = content.find('\n');
  if (newline != std::string_view::npos && newline > 0 && content[newline - 1] == '\r') {
    return "\r\n";
  }
  return "\n";
}

// What the last line needs so that text can follow it: nothing after a line
// feed; a lone carriage return becomes CR LF, so the line reads as before.
std::string_view LineEndToComplete(std::string_view content, std::string_view lineEnd) {
  if (content.empty() || content.back() == '\n') return {};
  if (content.back() == '\r') return "\n";
  return lineEnd;
}

}  // namespace

std::optional<std::string> ProfileLookup(std::string_view content, std::string_view section,
                                         std::string_view key) {
  const auto lines = SplitLines(content);
  const auto range = FindSection(content, lines, section);
  if (range.header == std::string_view::npos) return std::nullopt;
  for (std::size_t i = range.first; i < range.last; ++i) {
    const auto parsed = Parse(content.substr(lines[i].begin, lines[i].end - lines[i].begin), false);
    if (parsed.kind == LineKind::Entry && SameName(parsed.name, key)) {
      return std::string(Unquote(parsed.value));
    }
  }
  return std::nullopt;
}

std::optional<std::string> ProfileUpdate(std::string_view content, std::string_view section,
                                         std::string_view key, std::string_view value) {
  if (Trim(section).empty() || Trim(key).empty()) return std::nullopt;
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return std::nullopt;
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) {
    return std::nullopt;
  }
  // A key line starting like a comment or a section header would not read
  // back as the key.
  if (std::string_view(";#[").find(Trim(key).front()) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string entry = std::string(Trim(key)) + "=" + std::string(value);
  const std::string_view lineEnd = LineEndOf(content);
  const auto lines = SplitLines(content);
  const auto range = FindSection(content, lines, section);
  std::string result;

  if (range.header == std::string_view::npos) {
    result.assign(content);
    result += LineEndToComplete(content, lineEnd);
    result += "[" + std::string(Trim(section)) + "]";
    result += lineEnd;
    result += entry;
    result += lineEnd;
    return result;
  }

  // Replace the key's line in place, keeping its line end.
  std::size_t lastContentLine = range.header;
  for (std::size_t i = range.first; i < range.last; ++i) {
    const auto text = content.substr(lines[i].begin, lines[i].end - lines[i].begin);
    const auto parsed = Parse(text, false);
    if (parsed.kind == LineKind::Entry && SameName(parsed.name, key)) {
      result.assign(content.substr(0, lines[i].begin));
      result += entry;
      result.append(content.substr(lines[i].end));
      return result;
    }
    if (!Trim(text).empty()) lastContentLine = i;
  }

  // Add it after the section's last non-blank line, so that blank lines
  // separating it from the next section stay where they are.
  const Line& after = lines[lastContentLine];
  result.assign(content.substr(0, after.next));
  result += LineEndToComplete(result, lineEnd);  // that line may have had none
  result += entry;
  result += lineEnd;
  result.append(content.substr(after.next));
  return result;
}

}  // namespace stayvo
