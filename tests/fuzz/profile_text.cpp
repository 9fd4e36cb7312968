// The settings file codec: a write followed by a read gives back the value,
// and every line the write does not own stays exactly as it was.
//
// Input: section, key, value, another section and key (each ended by a
// backslash, see FuzzedDataProvider::ConsumeRandomLengthString), then the
// file's content.
#include <cstdint>
#include <optional>

#include "FuzzCheck.h"
#include "settings/ProfileText.h"

namespace {

using stayvo::fuzz::Shown;

bool IsBlank(char c) { return std::string_view(" \t\r\n\v\f\x1A").find(c) != std::string_view::npos; }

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
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// What a read gives back for a value as written: without its surrounding
// blanks and one pair of matching quotes.
std::string AsRead(std::string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// Lines with their line ends (CR LF, LF or a lone CR); the last one may
// have none.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::size_t length = end == text.npos ? text.size() : end + 1;
    if (end != text.npos && text[end] == '\r' && length < text.size() && text[length] == '\n') {
      ++length;
    }
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

std::string_view LineEndOf(std::string_view line) {
  if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") return "\r\n";
  if (!line.empty() && (line.back() == '\n' || line.back() == '\r')) return line.substr(line.size() - 1);
  return "";
}

bool IsUtf16File(std::string_view content) {
  return content.substr(0, 2) == "\xFF\xFE" || content.substr(0, 2) == "\xFE\xFF";
}

// Strict UTF-8: shortest forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || text.size() - i < length) return false;
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
      return false;
    }
    i += length;
  }
  return true;
}

// The file's own line end: that of its first line, LF for a file without one.
std::string_view FileLineEnd(std::string_view content) {
  const auto lines = Lines(content);
  if (lines.empty()) return "\n";
  const std::string_view end = LineEndOf(lines.front());
  return end.empty() ? "\n" : end;
}

void Report(std::string_view content, std::string_view updated) {
  std::fprintf(stderr, "before: %s\nafter:  %s\n", Shown(content).c_str(), Shown(updated).c_str());
}

// The write changed at most one line (the key's own, keeping its line end)
// and otherwise only added the key's line, its section's header and the
// line end a last line lacked.
void CheckOnlyOwnLinesChanged(std::string_view content, std::string_view updated,
                              std::string_view section, std::string_view key,
                              std::string_view value) {
  const auto before = Lines(content);
  const auto after = Lines(updated);
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
    ++prefix;
  }
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  const std::vector<std::string_view> removed(before.begin() + prefix, before.end() - suffix);
  std::vector<std::string_view> added(after.begin() + prefix, after.end() - suffix);

  const std::string entry = std::string(Trim(key)) + "=" + std::string(value);
  if (removed.size() > 1) {
    Report(content, updated);
    FUZZ_CHECK(removed.size() <= 1);
  }
  // The line the added lines follow, and the line end they take from it.
  std::string_view previous = prefix > 0 ? before[prefix - 1] : std::string_view();
  if (removed.size() == 1) {
    const std::string_view old = removed.front();
    // Replaced in place, keeping its line end.
    if (added.size() == 1 && added.front() == entry + std::string(LineEndOf(old))) return;
    // Or a last line without line end got the file's first.
    const bool endAdded = LineEndOf(old).empty() && !added.empty() &&
                          added.front() == std::string(old) + std::string(FileLineEnd(content));
    if (!endAdded) {
      Report(content, updated);
      FUZZ_CHECK(endAdded);
    }
    previous = added.front();
    added.erase(added.begin());
  }
  const std::string_view lineEnd = LineEndOf(previous).empty() ? FileLineEnd(content) : LineEndOf(previous);
  const std::string header = "[" + std::string(Trim(section)) + "]" + std::string(lineEnd);
  const std::string entryLine = entry + std::string(lineEnd);
  bool ok = added.empty() ? removed.empty()  // the key held the value already
          : added.size() == 1 ? added[0] == entryLine
                              : added.size() == 2 && added[0] == header && added[1] == entryLine;
  if (!ok) {
    Report(content, updated);
    FUZZ_CHECK(ok);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(64);
  const std::string key = input.ConsumeRandomLengthString(64);
  const std::string value = input.ConsumeRandomLengthString(512);
  const std::string otherSection = input.ConsumeRandomLengthString(64);
  const std::string otherKey = input.ConsumeRandomLengthString(64);
  const std::string content = input.ConsumeRemainingBytesAsString();

  // Any file's bytes come back from its text.
  FUZZ_CHECK(stayvo::ProfileBytes(content, stayvo::ProfileText(content)) == content);

  // Reading never fails on any content.
  const auto otherBefore = stayvo::ProfileLookup(content, otherSection, otherKey);

  const auto updated = stayvo::ProfileUpdate(content, section, key, value);
  const bool writable = !Trim(section).empty() && !Trim(key).empty() && !HasLineBreak(section) &&
                        !HasLineBreak(key) && !HasLineBreak(value) &&
                        section.find(']') == section.npos && key.find('=') == key.npos;
  if (!updated) {
    // Refused: only names and values that cannot stand on one line, or a
    // key that would read as something else.
    const char first = Trim(key).empty() ? '\0' : Trim(key).front();
    const bool notUtf16 =
        IsUtf16File(content) && !(IsUtf8(section) && IsUtf8(key) && IsUtf8(value));
    FUZZ_CHECK(!writable || first == ';' || first == '#' || first == '[' || notUtf16);
    return 0;
  }
  FUZZ_CHECK(writable);

  const auto readBack = stayvo::ProfileLookup(*updated, section, key);
  if (readBack != AsRead(value)) {
    Report(content, *updated);
    std::fprintf(stderr, "read back: %s\n", readBack ? Shown(*readBack).c_str() : "(nothing)");
    FUZZ_CHECK(readBack == AsRead(value));
  }

  // Lines compare as text: a UTF-16 file and its update both decoded.
  CheckOnlyOwnLinesChanged(stayvo::ProfileText(content), stayvo::ProfileText(*updated), section,
                           key, value);

  // Any other setting reads as before.
  if (!(SameName(otherSection, section) && SameName(otherKey, key))) {
    const auto otherAfter = stayvo::ProfileLookup(*updated, otherSection, otherKey);
    if (otherAfter != otherBefore) Report(content, *updated);
    FUZZ_CHECK(otherAfter == otherBefore);
  }

  // Writing the same value again changes nothing.
  const auto again = stayvo::ProfileUpdate(*updated, section, key, value);
  FUZZ_CHECK(again && *again == *updated);
  return 0;
}
