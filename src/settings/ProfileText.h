#pragma once
// The INI ("profile") file format, read and edited as text so that every line
// the program does not own stays exactly as it was: comments, other sections,
// unknown keys, blank lines, CRLF or LF line ends.
//
// Names of sections and keys compare without regard to ASCII case and to the
// blanks around them; values lose their surrounding blanks and one pair of
// matching quotes. Of duplicate sections or keys the first counts.
#include <optional>
#include <string>
#include <string_view>

namespace stayvo {

// The value of key in section, or nothing when either is missing.
std::optional<std::string> ProfileLookup(std::string_view content, std::string_view section,
                                         std::string_view key);

// The content with key set to value: the key's line replaced in place, or
// added at the end of its section, or the section added at the end of the
// file. Nothing when a name or the value cannot be written as one line
// (line breaks, "=" in a key, "]" in a section name, a key starting with
// ";", "#" or "[") or a name is empty.
std::optional<std::string> ProfileUpdate(std::string_view content, std::string_view section,
                                         std::string_view key, std::string_view value);

}  // namespace stayvo
