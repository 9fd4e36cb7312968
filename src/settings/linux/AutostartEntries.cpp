#include "settings/linux/AutostartEntries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/CommandLine.h"
#include "settings/Registry.h"
#include "settings/linux/AtomicFile.h"
#include "settings/linux/DesktopEntry.h"
#include "util/Text.h"

namespace stayvo {

namespace {

constexpr long kErrorInvalidParameter = 87;
constexpr const char* kDesktopSuffix = ".desktop";
constexpr const char* kEntryIcon = "stayvo";

// A value name that can be a file name of its own and is not hidden.
bool IsEntryName(const std::string& name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name.size() + std::strlen(kDesktopSuffix) <= 255;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::vector<std::string> EntryFileNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.front() != '.' && EndsWith(name, kDesktopSuffix)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The Run data of an entry, in the Windows command-line form; nothing when
// the file is no entry we can read, or one the desktop would not start.
std::optional<std::string> ReadEntryData(const std::string& file) {
  struct stat info {};
  if (file.empty() || stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  const auto content = ReadWholeFile(file);
  if (!content) return {};
  const auto keys = ParseDesktopEntry(*content);
  if (!keys) return {};
  const auto value = [&](const char* key) {
    const auto it = keys->find(key);
    return it == keys->end() ? std::string() : it->second;
  };
  if (value("Hidden") == "true" || value("X-GNOME-Autostart-enabled") == "false") return {};
  const auto exec = keys->find("Exec");
  if (exec == keys->end()) return {};
  return JoinCommandLine(ArgumentsFromExec(exec->second));
}

}  // namespace

// The value's file: <name>.desktop, or a file whose name differs only in case.
std::string AutostartEntries::FindEntryFile(const std::string& valueName) const {
  const std::string exact = folder_ + "/" + valueName + kDesktopSuffix;
  struct stat info {};
  if (lstat(exact.c_str(), &info) == 0) return exact;
  const std::string wanted = ToLowerAscii(valueName + kDesktopSuffix);
  for (const auto& name : EntryFileNames(folder_)) {
    if (ToLowerAscii(name) == wanted) return folder_ + "/" + name;
  }
  return {};
}

std::optional<std::string> AutostartEntries::Read(const std::string& valueName) const {
  if (!IsEntryName(valueName)) return {};
  return ReadEntryData(FindEntryFile(valueName));
}

std::size_t AutostartEntries::LargestData() const {
  std::size_t largest = 0;
  for (const auto& name : EntryFileNames(folder_)) {
    if (const auto text = ReadEntryData(folder_ + "/" + name)) {
      largest = std::max(largest, text->size() + 1);
    }
  }
  return largest;
}

long AutostartEntries::Write(const std::string& valueName, std::uint32_t type,
                             const std::string& bytes) const {
  if (type != kRegSz && type != kRegExpandSz) return kErrorInvalidParameter;
  if (!IsEntryName(valueName)) return kErrorInvalidParameter;
  const std::string text = bytes.substr(0, bytes.find('\0'));
  const auto exec = ExecFromArguments(SplitCommandLine(text));
  if (!exec) return kErrorInvalidParameter;
  if (!EnsureDirectory(folder_)) return kErrorAccessDenied;
  // A file of that name that is not our entry is replaced too: writing
  // the value is what was asked for.
  std::string file = FindEntryFile(valueName);
  if (file.empty()) file = folder_ + "/" + valueName + kDesktopSuffix;
  return WriteFileAtomically(file, AutostartEntryText(valueName, *exec, kEntryIcon))
             ? kErrorSuccess
             : kErrorAccessDenied;
}

long AutostartEntries::Delete(const std::string& valueName) const {
  if (!IsEntryName(valueName)) return kErrorFileNotFound;
  // Only a live entry is a value: a disabled one (which may mask a
  // system-wide entry of the same name) stays as it is.
  const std::string file = FindEntryFile(valueName);
  if (!ReadEntryData(file)) return kErrorFileNotFound;
  return unlink(file.c_str()) == 0 ? kErrorSuccess : kErrorAccessDenied;
}

}  // namespace stayvo
