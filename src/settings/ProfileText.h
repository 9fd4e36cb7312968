#pragma once
// The INI ("profile") file format, read and edited as text so that every line
// the program does not own stays exactly as it was: comments, other sections,
// unknown keys, blank lines, each line's own end (CR LF, LF or a lone CR).
//
// Lines are read as Windows reads them: a line that starts with "[" and holds
// a "]" is a section header, its name ending at the last "]"; any other line
// that holds a "=" is a key; lines starting with ";" or "#" are comments, and
// a line without "=" is no key at all (a lookup of its name finds nothing,
// and a write of that name adds a line "name=value" and keeps it). Blanks, CR and Ctrl-Z around names and values do not
// count. Names compare without regard to ASCII case; values lose one pair of
// matching quotes. Of duplicate sections or keys the first counts.
//
// A file that starts with a UTF-16 byte order mark (either order) is read as
// UTF-16 and written back in it; any other file is taken byte for byte, as
// UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace stayvo {

// The value of key in section, or nothing when either is missing.
std::optional<std::string> ProfileLookup(std::string_view content, std::string_view section,
                                         std::string_view key);

// The content with key set to value: the key's line replaced in place (left
// as it is when it holds the value already), or added after the last line of
// its section, or the section added at the end of the file. Nothing when a
// name or the value cannot be written as one line (line breaks, "=" in a
// key, "]" in a section name, a key starting with ";", "#" or "["), a name
// is empty, or a UTF-16 file would get a name or value that is not UTF-8.
std::optional<std::string> ProfileUpdate(std::string_view content, std::string_view section,
                                         std::string_view key, std::string_view value);

// The file's bytes as the text the two above work on: UTF-16 (with its mark)
// becomes UTF-8, where an unpaired surrogate keeps three bytes of its own
// and an odd last byte is left out; anything else is unchanged. ProfileBytes
// turns such a text back into the bytes of a file of the same kind as
// original (the odd byte back at its end): for any bytes b,
// ProfileBytes(b, ProfileText(b)) == b. Nothing when text cannot be put
// into UTF-16.
std::string ProfileText(std::string_view bytes);
std::optional<std::string> ProfileBytes(std::string_view original, std::string_view text);

}  // namespace stayvo
