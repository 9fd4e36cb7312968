#include "settings/linux/ProfileFile.h"

#include "settings/ProfileText.h"
#include "settings/linux/AtomicFile.h"

namespace stayvo {

namespace {

// At most limit bytes, without splitting a UTF-8 character: the text goes
// on to a toolkit that would turn a broken tail into a replacement mark.
std::string CutUtf8(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

std::string ProfileFile::GetString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue, std::size_t bufferSize,
                                   const std::string& fileName) {
  const std::size_t limit = bufferSize == 0 ? 0 : bufferSize - 1;
  try {
    std::optional<std::string> value;
    if (!fileName.empty()) {
      if (const auto content = ReadWholeFile(fileName))
        value = ProfileLookup(*content, section, key);
    }
    return CutUtf8(value ? *value : defaultValue, limit);
  } catch (...) {
    return {};
  }
}

bool ProfileFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value, const std::string& fileName) {
  if (fileName.empty()) return false;
  try {
    bool missing = false;
    auto content = ReadWholeFile(fileName, &missing);
    if (!content && !missing) return false;  // there but unreadable: leave it alone
    const auto updated = ProfileUpdate(content ? *content : std::string(), section, key, value);
    return updated && WriteFileAtomically(fileName, *updated);
  } catch (...) {
    return false;
  }
}

}  // namespace stayvo
