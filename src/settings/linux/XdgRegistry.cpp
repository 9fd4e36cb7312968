#include "settings/linux/XdgRegistry.h"

#include <dirent.h>
#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "settings/CommandLine.h"
#include "settings/Registry.h"
#include "settings/linux/AtomicFile.h"
#include "settings/linux/DesktopEntry.h"
#include "util/Text.h"

namespace stayvo {

namespace {

constexpr long kErrorInvalidHandle = 6;
constexpr long kErrorInvalidParameter = 87;
constexpr const char* kDesktopSuffix = ".desktop";
constexpr const char* kEntryIcon = "stayvo";
constexpr const char* kStoreHive = "HKEY_CURRENT_USER";

// Access rights that only reading needs; any other bit asks for writing.
constexpr std::uint32_t kReadOnlyAccess =
    0x0001 | 0x0008 | 0x0010 | 0x0100 | 0x0200 | 0x20000 | 0x100000;

std::string NormalizeKeyPath(std::string_view path) {
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

// Key paths in lower case, as lookups compare them.
const std::string& RunPath() {
  static const std::string path = ToLowerAscii(Registry::RunKeyPath(false));
  return path;
}
const std::string& RunOncePath() {
  static const std::string path = ToLowerAscii(Registry::RunKeyPath(true));
  return path;
}
const std::string& ShellFoldersPath() {
  static const std::string path = ToLowerAscii(kShellFoldersKey);
  return path;
}

// RegQueryValueExA's answer: type and size always, the bytes when they fit.
long Answer(std::uint32_t storedType, std::string_view bytes, std::uint32_t& type,
            std::uint8_t* data, std::uint32_t& size) {
  type = storedType;
  const auto needed = static_cast<std::uint32_t>(bytes.size());
  if (data) {
    if (needed > size) {
      size = needed;
      return kErrorMoreData;
    }
    std::memcpy(data, bytes.data(), bytes.size());
  }
  size = needed;
  return kErrorSuccess;
}

// ----- autostart folders: one desktop entry per value -----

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

// The value's file: <name>.desktop, or a file whose name differs only in case.
std::string FindEntryFile(const std::string& folder, const std::string& valueName) {
  const std::string exact = folder + "/" + valueName + kDesktopSuffix;
  struct stat info {};
  if (lstat(exact.c_str(), &info) == 0) return exact;
  const std::string wanted = ToLowerAscii(valueName + kDesktopSuffix);
  for (const auto& name : EntryFileNames(folder)) {
    if (ToLowerAscii(name) == wanted) return folder + "/" + name;
  }
  return {};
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

std::string WithNul(std::string text) {
  text += '\0';
  return text;
}

// ----- the store of all other keys -----

struct StoredValue {
  std::string name;
  std::uint32_t type = 0;
  std::string bytes;
};
struct StoredKey {
  std::string path;
  std::map<std::string, StoredValue> values;  // by lower-case name
};
using Store = std::map<std::string, StoredKey>;  // by lower-case path

// Names and data go into the file as one line each: bytes that would end
// the line, start a comment or split it at "=" are written as %XX.
std::string Encode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F || std::strchr("%[]=;#", ch) != nullptr) {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    } else {
      encoded += ch;
    }
  }
  return encoded;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Decode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

Store ParseStore(std::string_view content) {
  Store store;
  StoredKey* current = nullptr;
  while (!content.empty()) {
    const std::size_t newline = content.find('\n');
    std::string_view line = content.substr(0, newline);
    content.remove_prefix(newline == std::string_view::npos ? content.size() : newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      std::string_view section = line.substr(1, line.size() - 2);
      const std::string_view hive = kStoreHive;
      current = nullptr;
      if (section.substr(0, hive.size()) != hive) continue;  // not a key of ours
      section.remove_prefix(hive.size());
      const std::string path = NormalizeKeyPath(Decode(section));
      current = &store[ToLowerAscii(path)];
      if (current->path.empty()) current->path = path;
      continue;
    }
    const std::size_t equals = line.find('=');
    const std::size_t colon = line.find(':', equals == std::string_view::npos ? 0 : equals);
    if (!current || equals == std::string_view::npos || colon == std::string_view::npos) continue;
    StoredValue value;
    value.name = Decode(line.substr(0, equals));
    const std::string type(line.substr(equals + 1, colon - equals - 1));
    if (type.empty() || type.find_first_not_of("0123456789") != std::string::npos) continue;
    value.type = static_cast<std::uint32_t>(std::strtoul(type.c_str(), nullptr, 10));
    value.bytes = Decode(line.substr(colon + 1));
    current->values.emplace(ToLowerAscii(value.name), std::move(value));
  }
  return store;
}

std::string FormatStore(const Store& store) {
  std::string text = "# Registry keys of Stayvo that have no other place on this system.\n";
  for (const auto& [lower, key] : store) {
    text += "\n[" + std::string(kStoreHive);
    if (!key.path.empty()) text += "\\" + Encode(key.path);
    text += "]\n";
    for (const auto& [name, value] : key.values) {
      text +=
          Encode(value.name) + "=" + std::to_string(value.type) + ":" + Encode(value.bytes) + "\n";
    }
  }
  return text;
}

// The store as it is on disk; nothing when the file is there but unreadable
// (so that a write cannot wipe it).
std::optional<Store> LoadStore() {
  bool missing = false;
  const auto content = ReadWholeFile(XdgRegistry::StoreFile(), &missing);
  if (!content) return missing ? std::optional<Store>(Store{}) : std::nullopt;
  return ParseStore(*content);
}

bool SaveStore(const Store& store) {
  const std::string file = XdgRegistry::StoreFile();
  return EnsureDirectory(file.substr(0, file.rfind('/'))) &&
         WriteFileAtomically(file, FormatStore(store));
}

}  // namespace

XdgRegistry::XdgRegistry(std::string systemAutostartFolder)
    : systemAutostartFolder_(std::move(systemAutostartFolder)) {}

std::string XdgRegistry::ConfigHome() {
  const char* configHome = getenv("XDG_CONFIG_HOME");
  if (configHome && configHome[0] == '/') return configHome;
  std::string home;
  if (const char* env = getenv("HOME"); env && env[0] != '\0') {
    home = env;
  } else {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
      home = found->pw_dir;
    }
  }
  if (!home.empty() && home.back() == '/') home.pop_back();
  return home + "/.config";
}

std::string XdgRegistry::AutostartFolder() { return ConfigHome() + "/autostart"; }

std::string XdgRegistry::StoreFile() { return ConfigHome() + "/stayvo/registry.ini"; }

std::string XdgRegistry::FolderOf(Place place) const {
  switch (place) {
    case Place::UserRun:
      return AutostartFolder();
    case Place::UserRunOnce:
      return ConfigHome() + "/stayvo/runonce";
    case Place::SystemRun:
      return systemAutostartFolder_;
    default:
      return {};
  }
}

const XdgRegistry::OpenedKey* XdgRegistry::Find(RegistryKey key) const {
  const auto it = opened_.find(key);
  return it == opened_.end() ? nullptr : &it->second;
}

long XdgRegistry::Open(RegistryHive hive, const std::string& subKey, bool write, bool create,
                       RegistryKey& key) {
  try {
    OpenedKey opened;
    opened.path = NormalizeKeyPath(subKey);
    opened.writable = write;
    const std::string lower = ToLowerAscii(opened.path);
    if (hive == kHkeyLocalMachine) {
      if (write) return kErrorAccessDenied;
      if (lower == RunPath()) {
        opened.place = Place::SystemRun;
      } else if (lower == RunOncePath()) {
        opened.place = Place::NoValues;
      } else {
        return kErrorFileNotFound;
      }
    } else if (hive == kHkeyCurrentUser) {
      if (lower == RunPath()) {
        opened.place = Place::UserRun;
      } else if (lower == RunOncePath()) {
        opened.place = Place::UserRunOnce;
      } else if (lower == ShellFoldersPath()) {
        opened.place = Place::ShellFolders;
      } else {
        opened.place = Place::Stored;
        auto store = LoadStore();
        if (!create) {
          if (!lower.empty() && (!store || !store->count(lower))) return kErrorFileNotFound;
        } else {
          if (!store) return kErrorAccessDenied;
          // Every missing key along the path comes into being.
          bool added = false;
          for (std::size_t end = 0; end != std::string::npos;) {
            end = opened.path.find('\\', end + 1);
            const std::string prefix = opened.path.substr(0, end);
            if (prefix.empty()) break;
            auto& stored = (*store)[ToLowerAscii(prefix)];
            if (stored.path.empty()) {
              stored.path = prefix;
              added = true;
            }
          }
          if (added && !SaveStore(*store)) return kErrorAccessDenied;
        }
      }
    } else {
      return kErrorInvalidHandle;
    }
    key = nextKey_++;
    opened_[key] = std::move(opened);
    return kErrorSuccess;
  } catch (...) {
    return kErrorAccessDenied;
  }
}

long XdgRegistry::OpenKey(RegistryHive hive, const std::string& subKey, std::uint32_t access,
                          RegistryKey& key) {
  return Open(hive, subKey, (access & ~kReadOnlyAccess) != 0, false, key);
}

long XdgRegistry::CreateKey(RegistryHive hive, const std::string& subKey, RegistryKey& key) {
  return Open(hive, subKey, true, true, key);
}

long XdgRegistry::CloseKey(RegistryKey key) {
  return opened_.erase(key) ? kErrorSuccess : kErrorInvalidHandle;
}

long XdgRegistry::QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                             std::uint8_t* data, std::uint32_t& size) {
  const OpenedKey* opened = Find(key);
  if (!opened) return kErrorInvalidHandle;
  try {
    switch (opened->place) {
      case Place::UserRun:
      case Place::UserRunOnce:
      case Place::SystemRun: {
        if (!IsEntryName(valueName)) return kErrorFileNotFound;
        const auto text = ReadEntryData(FindEntryFile(FolderOf(opened->place), valueName));
        if (!text) return kErrorFileNotFound;
        return Answer(kRegSz, WithNul(*text), type, data, size);
      }
      case Place::ShellFolders:
        if (ToLowerAscii(valueName) != ToLowerAscii(kStartupFolderValue)) return kErrorFileNotFound;
        return Answer(kRegSz, WithNul(AutostartFolder()), type, data, size);
      case Place::NoValues:
        return kErrorFileNotFound;
      case Place::Stored: {
        const auto store = LoadStore();
        if (!store) return kErrorFileNotFound;
        const auto stored = store->find(ToLowerAscii(opened->path));
        if (stored == store->end()) return kErrorFileNotFound;
        const auto value = stored->second.values.find(ToLowerAscii(valueName));
        if (value == stored->second.values.end()) return kErrorFileNotFound;
        return Answer(value->second.type, value->second.bytes, type, data, size);
      }
    }
  } catch (...) {
  }
  return kErrorFileNotFound;
}

long XdgRegistry::QueryMaxValueDataSize(RegistryKey key, std::uint32_t& maxValueDataSize) {
  maxValueDataSize = 0;
  const OpenedKey* opened = Find(key);
  if (!opened) return kErrorInvalidHandle;
  try {
    std::size_t largest = 0;
    switch (opened->place) {
      case Place::UserRun:
      case Place::UserRunOnce:
      case Place::SystemRun: {
        const std::string folder = FolderOf(opened->place);
        for (const auto& name : EntryFileNames(folder)) {
          if (const auto text = ReadEntryData(folder + "/" + name)) {
            largest = std::max(largest, text->size() + 1);
          }
        }
        break;
      }
      case Place::ShellFolders:
        largest = AutostartFolder().size() + 1;
        break;
      case Place::NoValues:
        break;
      case Place::Stored:
        if (const auto store = LoadStore()) {
          const auto stored = store->find(ToLowerAscii(opened->path));
          if (stored != store->end()) {
            for (const auto& [name, value] : stored->second.values) {
              largest = std::max(largest, value.bytes.size());
            }
          }
        }
        break;
    }
    maxValueDataSize = static_cast<std::uint32_t>(largest);
    return kErrorSuccess;
  } catch (...) {
    return kErrorAccessDenied;
  }
}

long XdgRegistry::SetValue(RegistryKey key, const std::string& valueName, std::uint32_t type,
                           const std::uint8_t* data, std::uint32_t count) {
  const OpenedKey* opened = Find(key);
  if (!opened) return kErrorInvalidHandle;
  if (!opened->writable) return kErrorAccessDenied;
  try {
    const std::string bytes(reinterpret_cast<const char*>(data), data ? count : 0);
    switch (opened->place) {
      case Place::UserRun:
      case Place::UserRunOnce: {
        if (type != kRegSz && type != kRegExpandSz) return kErrorInvalidParameter;
        if (!IsEntryName(valueName)) return kErrorInvalidParameter;
        const std::string text = bytes.substr(0, bytes.find('\0'));
        const auto exec = ExecFromArguments(SplitCommandLine(text));
        if (!exec) return kErrorInvalidParameter;
        const std::string folder = FolderOf(opened->place);
        if (!EnsureDirectory(folder)) return kErrorAccessDenied;
        // A file of that name that is not our entry is replaced too: writing
        // the value is what was asked for.
        std::string file = FindEntryFile(folder, valueName);
        if (file.empty()) file = folder + "/" + valueName + kDesktopSuffix;
        return WriteFileAtomically(file, AutostartEntryText(valueName, *exec, kEntryIcon))
                   ? kErrorSuccess
                   : kErrorAccessDenied;
      }
      case Place::Stored: {
        auto store = LoadStore();
        if (!store) return kErrorAccessDenied;
        auto stored = store->find(ToLowerAscii(opened->path));
        if (stored == store->end()) {
          if (!opened->path.empty()) return kErrorFileNotFound;  // deleted meanwhile
          stored = store->emplace(std::string(), StoredKey{}).first;
        }
        auto& value = stored->second.values[ToLowerAscii(valueName)];
        if (value.name.empty()) value.name = valueName;
        value.type = type;
        value.bytes = bytes;
        return SaveStore(*store) ? kErrorSuccess : kErrorAccessDenied;
      }
      default:
        return kErrorAccessDenied;
    }
  } catch (...) {
    return kErrorAccessDenied;
  }
}

long XdgRegistry::DeleteValue(RegistryKey key, const std::string& valueName) {
  const OpenedKey* opened = Find(key);
  if (!opened) return kErrorInvalidHandle;
  if (!opened->writable) return kErrorAccessDenied;
  try {
    switch (opened->place) {
      case Place::UserRun:
      case Place::UserRunOnce: {
        if (!IsEntryName(valueName)) return kErrorFileNotFound;
        // Only a live entry is a value: a disabled one (which may mask a
        // system-wide entry of the same name) stays as it is.
        const std::string file = FindEntryFile(FolderOf(opened->place), valueName);
        if (!ReadEntryData(file)) return kErrorFileNotFound;
        return unlink(file.c_str()) == 0 ? kErrorSuccess : kErrorAccessDenied;
      }
      case Place::Stored: {
        auto store = LoadStore();
        if (!store) return kErrorAccessDenied;
        const auto stored = store->find(ToLowerAscii(opened->path));
        if (stored == store->end() || !stored->second.values.erase(ToLowerAscii(valueName))) {
          return kErrorFileNotFound;
        }
        return SaveStore(*store) ? kErrorSuccess : kErrorAccessDenied;
      }
      default:
        return kErrorAccessDenied;
    }
  } catch (...) {
    return kErrorAccessDenied;
  }
}

}  // namespace stayvo
