#include "settings/ProfileText.h"

#include <cstdint>

#include "util/Text.h"

namespace stayvo {

namespace {

// ----- encodings -----

enum class Encoding { Bytes, Utf16Le, Utf16Be };

Encoding EncodingOf(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return Encoding::Utf16Le;
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return Encoding::Utf16Be;
  return Encoding::Bytes;
}

std::uint32_t UnitAt(std::string_view bytes, std::size_t at, Encoding encoding) {
  const auto first = static_cast<unsigned char>(bytes[at]);
  const auto second = static_cast<unsigned char>(bytes[at + 1]);
  return encoding == Encoding::Utf16Le ? (second << 8 | first) : (first << 8 | second);
}

void AppendUtf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | code >> 6);
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | code >> 12);
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | code >> 18);
    text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendUnit(std::string& bytes, std::uint32_t unit, Encoding encoding) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  if (encoding == Encoding::Utf16Le) {
    bytes += low;
    bytes += high;
  } else {
    bytes += high;
    bytes += low;
  }
}

// The next code point of UTF-8 text at pos (surrogates, which a UTF-16
// file's unpaired ones turn into, included); nothing for anything else.
std::optional<std::uint32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length;
  std::uint32_t code;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (next & 0x3F);
  }
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF) return std::nullopt;  // overlong, too big
  pos += length;
  return code;
}

// Text that a UTF-16 file can take as it is: UTF-8 without surrogates.
bool IsUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto code = NextCodePoint(text, pos);
    if (!code || (*code >= 0xD800 && *code < 0xE000)) return false;
  }
  return true;
}

// ----- lines -----

struct Line {
  std::size_t begin = 0;  // first byte of the line
  std::size_t end = 0;    // first byte of its line end (or of the next line)
  std::size_t next = 0;   // first byte of the next line
};

// The line starting at begin: it ends at CR LF, LF or a lone CR.
Line LineAt(std::string_view content, std::size_t begin) {
  Line line{begin, content.size(), content.size()};
  const std::size_t end = content.find_first_of("\r\n", begin);
  if (end == std::string_view::npos) return line;
  line.end = end;
  line.next = end + 1;
  if (content[end] == '\r' && line.next < content.size() && content[line.next] == '\n') {
    ++line.next;
  }
  return line;
}

std::string_view LineEndOf(std::string_view content, const Line& line) {
  return content.substr(line.end, line.next - line.end);
}

// The first line end of the file, LF for a file without one.
std::string_view FirstLineEnd(std::string_view content) {
  const Line first = LineAt(content, 0);
  return first.next > first.end ? LineEndOf(content, first) : std::string_view("\n");
}

// The line end that the text's last line has; empty when it has none.
std::string_view EndOfLastLine(std::string_view text) {
  if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") return "\r\n";
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) return text.substr(text.size() - 1);
  return {};
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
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
  if (firstLine && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte order mark
  text = Trim(text);
  ParsedLine parsed;
  if (text.empty() || text.front() == ';' || text.front() == '#') return parsed;
  if (text.front() == '[') {
    const std::size_t close = text.rfind(']');
    if (close != std::string_view::npos) {
      parsed.kind = LineKind::Section;
      parsed.name = Trim(text.substr(1, close - 1));
      return parsed;
    }
  }
  // A line without "=" is no key at all: it reads as missing, and a write
  // of its name adds a line of its own and keeps it.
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

// What one pass over the text finds of a key in its section.
struct Found {
  bool section = false;
  bool key = false;
  Line keyLine;           // the key's line, when found
  std::string_view value; // its value as it stands, quotes included
  Line lastContentLine;   // the section's last non-blank line (its header at least)
};

Found Find(std::string_view content, std::string_view section, std::string_view key) {
  Found found;
  bool inSection = false;
  for (std::size_t begin = 0; begin < content.size();) {
    const Line line = LineAt(content, begin);
    begin = line.next;
    const auto parsed = Parse(content.substr(line.begin, line.end - line.begin), line.begin == 0);
    if (parsed.kind == LineKind::Section) {
      if (inSection) break;  // the section ended; of a duplicate the first counts
      if (SameName(parsed.name, section)) {
        inSection = found.section = true;
        found.lastContentLine = line;
      }
      continue;
    }
    if (!inSection) continue;
    if (parsed.kind == LineKind::Entry && SameName(parsed.name, key)) {
      found.key = true;
      found.keyLine = line;
      found.value = parsed.value;
      return found;
    }
    if (!Trim(content.substr(line.begin, line.end - line.begin)).empty()) {
      found.lastContentLine = line;
    }
  }
  return found;
}

bool HasLineBreak(std::string_view text) {
  return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

// The update on the text of the file (UTF-8 or bytes).
std::string UpdateText(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value) {
  const std::string entry = std::string(Trim(key)) + "=" + std::string(value);
  const Found found = Find(content, section, key);
  std::string result;

  if (found.key) {
    // Windows leaves a key that holds the value already alone, and so do we:
    // the file is then not written at all.
    if (found.value == value) return std::string(content);
    result.assign(content.substr(0, found.keyLine.begin));
    result += entry;
    result.append(content.substr(found.keyLine.end));  // its own line end stays
    return result;
  }

  // New lines follow a line: they take its line end. A last line without one
  // gets the file's first.
  const std::size_t at = found.section ? found.lastContentLine.next : content.size();
  result.assign(content.substr(0, at));
  std::string_view lineEnd = EndOfLastLine(content.substr(0, at));
  if (lineEnd.empty()) {
    lineEnd = FirstLineEnd(content);
    if (at > 0) result += lineEnd;
  }
  if (!found.section) {
    result += "[";
    result += Trim(section);
    result += "]";
    result += lineEnd;
  }
  result += entry;
  result += lineEnd;
  result.append(content.substr(at));
  return result;
}

}  // namespace

std::string ProfileText(std::string_view bytes) {
  const Encoding encoding = EncodingOf(bytes);
  if (encoding == Encoding::Bytes) return std::string(bytes);
  std::string text;
  text.reserve(bytes.size() * 3 / 2);
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t code = UnitAt(bytes, 2 * i, encoding);
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units) {
      const std::uint32_t low = UnitAt(bytes, 2 * i + 2, encoding);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(text, code);
  }
  return text;
}

std::optional<std::string> ProfileBytes(std::string_view original, std::string_view text) {
  const Encoding encoding = EncodingOf(original);
  if (encoding == Encoding::Bytes) return std::string(text);
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (std::size_t pos = 0; pos < text.size();) {
    const auto code = NextCodePoint(text, pos);
    if (!code) return std::nullopt;
    if (*code >= 0x10000) {
      AppendUnit(bytes, 0xD800 + ((*code - 0x10000) >> 10), encoding);
      AppendUnit(bytes, 0xDC00 + ((*code - 0x10000) & 0x3FF), encoding);
    } else {
      AppendUnit(bytes, *code, encoding);
    }
  }
  if (original.size() % 2 != 0) bytes += original.back();
  return bytes;
}

std::optional<std::string> ProfileLookup(std::string_view content, std::string_view section,
                                         std::string_view key) {
  std::string text;
  if (EncodingOf(content) != Encoding::Bytes) {
    text = ProfileText(content);
    content = text;
  }
  const Found found = Find(content, section, key);
  if (!found.key) return std::nullopt;
  return std::string(Unquote(found.value));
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
  if (EncodingOf(content) == Encoding::Bytes) return UpdateText(content, section, key, value);
  if (!IsUtf8(section) || !IsUtf8(key) || !IsUtf8(value)) return std::nullopt;
  const std::string text = ProfileText(content);
  const std::string updated = UpdateText(text, section, key, value);
  if (updated == text) return std::string(content);
  return ProfileBytes(content, updated);
}

}  // namespace stayvo
