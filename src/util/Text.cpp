/*
 * String helpers for paths, message templates and ASCII case. Templates run in two passes:
 * ReplacePlaceholders substitutes %1 to %10 from a fixed array of ten values, then ExpandEscapes
 * turns backslash codes into characters.
 */
#include "util/Text.h"

#include "util/Platform.h"

namespace stayvo {

std::string IfThen(std::string_view whenTrue, bool flag, std::string_view whenFalse) {
  return std::string(flag ? whenTrue : whenFalse);
}

std::string WithBackslash(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != kDirSeparator) result += kDirSeparator;
  return result;
}

std::string ReplacePlaceholders(std::string_view text, const TemplateValues& values) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // A lone %, or a % before 0 or a non-digit, is copied as it stands.
    if (c != '%' || next < '1' || next > '9') {
      result += c;
      continue;
    }
    // "%10" is the tenth placeholder; "%1" followed by anything else the first.
    if (next == '1' && i + 2 < text.size() && text[i + 2] == '0') {
      result += values[9];
      i += 2;
    } else {
      // The digit minus one is the index: "%3" takes values[2].
      result += values[static_cast<std::size_t>(next - '1')];
      i += 1;
    }
  }
  return result;
}

std::string ExpandEscapes(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      result += text[i];
      continue;
    }
    if (++i == text.size()) break;  // a final backslash is dropped
    switch (text[i]) {
      case 't': case 'T': result += '\t'; break;
      // n gives CR, not LF, matching the lone CRs the core uses as line breaks.
      case 'n': case 'N': result += '\r'; break;
      case 'l': case 'L': result += '\n'; break;
      case 'h': case 'H': result += '"'; break;
      default: result += text[i]; break;
    }
  }
  return result;
}

std::string FillTemplate(std::string_view text, std::initializer_list<std::string> values) {
  TemplateValues all;
  std::size_t n = 0;
  for (const auto& value : values) {
    // Values past the tenth are dropped.
    if (n == all.size()) break;
    all[n++] = value;
  }
  // Placeholders are filled first, so backslash codes inside the values are expanded too.
  return ExpandEscapes(ReplacePlaceholders(text, all));
}

std::string ToLowerAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToLowerAscii(c);
  return result;
}

std::string ToUpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    // Only ASCII a to z change; bytes of multi-byte UTF-8 characters stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

}  // namespace stayvo
