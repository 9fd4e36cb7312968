#include "settings/linux/ProfileFile.h"

#include <sys/stat.h>

#include "settings/ProfileText.h"
#include "settings/linux/AtomicFile.h"
#include "settings/linux/XdgRegistry.h"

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

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// What the settings hold now, and whether the place may be written.
struct ProfileFile::Current {
  bool readable = false;  // content holds the settings (else they are the defaults)
  bool writable = false;
  std::string content;
};

ProfileFile::ProfileFile(std::string userFolder) : userFolder_(std::move(userFolder)) {}

ProfileFile::Place ProfileFile::Locate(const std::string& fileName) const {
  if (!FolderRefusesWrites(fileName)) return {fileName, {}};
  const std::string folder = userFolder_.empty() ? XdgRegistry::ConfigHome() + "/stayvo" : userFolder_;
  const std::string own = folder + "/" + BaseName(fileName);
  if (own == fileName) return {fileName, {}};
  struct stat info {};
  if (lstat(own.c_str(), &info) == 0) return {own, {}};
  return {own, fileName};
}

ProfileFile::Current ProfileFile::Read(const Place& place) {
  // Until the file is made, the one it starts from holds the settings; what
  // cannot be read of that one carries nothing over.
  const std::string& source = place.startFrom.empty() ? place.file : place.startFrom;
  FileContent file;
  file.result = ReadResult::TooLarge;
  if (tooLarge_.count(source) == 0) file = ReadRegularFile(source, kMaxProfileBytes);
  if (file.result == ReadResult::TooLarge) tooLarge_.insert(source);
  if (file.result == ReadResult::Unreadable && !place.startFrom.empty()) {
    file.result = ReadResult::Missing;
  }
  Current current;
  current.readable = file.result == ReadResult::Read;
  current.writable = file.result == ReadResult::Read || file.result == ReadResult::Missing;
  current.content = std::move(file.bytes);
  return current;
}

std::string ProfileFile::GetString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue, std::size_t bufferSize,
                                   const std::string& fileName) {
  const std::size_t limit = bufferSize == 0 ? 0 : bufferSize - 1;
  try {
    std::optional<std::string> value;
    if (!fileName.empty()) {
      const Current current = Read(Locate(fileName));
      if (current.readable) value = ProfileLookup(current.content, section, key);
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
    const Place place = Locate(fileName);
    const Current current = Read(place);
    if (!current.writable) return false;  // there but not ours to write: leave it alone
    const auto updated = ProfileUpdate(current.content, section, key, value);
    if (!updated) return false;
    if (*updated == current.content && current.readable) return true;  // nothing changes
    if (place.file != fileName && !EnsureDirectory(place.file.substr(0, place.file.rfind('/')))) {
      return false;
    }
    return WriteFileAtomically(place.file, *updated);
  } catch (...) {
    return false;
  }
}

}  // namespace stayvo
