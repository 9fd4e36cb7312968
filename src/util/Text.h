#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace stayvo {

std::string IfThen(std::string_view whenTrue, bool flag, std::string_view whenFalse);

// Appends the directory separator unless the path already ends with one
// (an empty path becomes the separator alone).
std::string WithBackslash(std::string_view path);

using TemplateValues = std::array<std::string, 10>;

// %1 .. %9 and %10 replaced by their values; inserted text is not searched again.
std::string ReplacePlaceholders(std::string_view text, const TemplateValues& values);
// \t TAB, \n CR, \l LF, \h double quote (any case); \x gives x; a final \ is dropped.
std::string ExpandEscapes(std::string_view text);
// ExpandEscapes(ReplacePlaceholders(...)); missing values are empty.
std::string FillTemplate(std::string_view text, std::initializer_list<std::string> values);

inline char ToLowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

}  // namespace stayvo
