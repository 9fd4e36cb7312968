/*
 * Serves a small registry API on a Linux desktop by mapping key paths to places. Each hive's Run
 * key maps to an autostart folder, the user's RunOnce key to a private folder and the
 * shell-folders key to one startup-folder value; any other current-user key maps to
 * RegistryKeyStore's file. Open resolves a hive and path to an OpenedKey with its Place and stores
 * it in opened_ under a new handle. Later calls find that entry through Find and dispatch on the
 * place, until CloseKey erases the handle. Nothing is cached: each query or change reads or
 * rewrites the backing files at once.
 */
#include "settings/linux/XdgRegistry.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "settings/Registry.h"
#include "settings/linux/AutostartEntries.h"
#include "settings/linux/RegistryKeyStore.h"
#include "util/Text.h"

namespace stayvo {

namespace {

// Returned for unknown handles and for hives other than the two that are handled.
constexpr long kErrorInvalidHandle = 6;

// Access rights that only reading needs; any other bit asks for writing.
constexpr std::uint32_t kReadOnlyAccess =
    0x0001 | 0x0008 | 0x0010 | 0x0100 | 0x0200 | 0x20000 | 0x100000;

// Key paths in lower case, as lookups compare them.
const std::string& RunPath() {
  // Computed once on first use; Open compares each lower-cased requested path against these
  // values.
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
  // For example, "abc" with its NUL needs 4 bytes. A buffer of size 2 gets kErrorMoreData with
  // size set to 4 and nothing copied, while a null data pointer just reports 4 as success.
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

// String values are answered with a terminating NUL, which is counted in the size.
std::string WithNul(std::string text) {
  text += '\0';
  return text;
}

}  // namespace

XdgRegistry::XdgRegistry(std::string systemAutostartFolder)
    : systemAutostartFolder_(std::move(systemAutostartFolder)) {}

std::string XdgRegistry::ConfigHome() {
  const char* configHome = getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored in favour of HOME, then the password entry. With
  // neither, home is empty and the result is "/.config"; a HOME of "/home/u/" gives
  // "/home/u/.config".
  if (configHome && configHome[0] == '/') return configHome;
  std::string home;
  if (const char* env = getenv("HOME"); env && env[0] != '\0') {
    home = env;
  } else {
    passwd entry{};
    passwd* found = nullptr;
    // If the entry does not fit this buffer, getpwuid_r fails and home stays empty.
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

// Only the three autostart places have folders; the other places give an empty string.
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

// The pointer refers into opened_ and stays valid until that handle is erased.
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
    // Machine-wide keys refuse any write access before the path is even looked at. Only the two
    // startup keys exist there, and RunOnce opens with no values.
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
        // Any other current-user path is a stored key. Without create it must already be in the
        // store; with create, every missing key along the path is added first.
        opened.place = Place::Stored;
        const RegistryKeyStore store(StoreFile());
        if (!create) {
          if (!store.HasKey(opened.path)) return kErrorFileNotFound;
        } else if (!store.CreateKey(opened.path)) {
          return kErrorAccessDenied;
        }
      }
    } else {
      return kErrorInvalidHandle;
    }
    // Every failure returns before this point, so only a successful open takes a handle.
    key = nextKey_++;
    opened_[key] = std::move(opened);
    return kErrorSuccess;
  } catch (...) {
    return kErrorAccessDenied;
  }
}

long XdgRegistry::OpenKey(RegistryHive hive, const std::string& subKey, std::uint32_t access,
                          RegistryKey& key) {
  // Asks for writing when access has any bit outside kReadOnlyAccess. A handle opened with read
  // bits only later gets access-denied from SetValue and DeleteValue.
  return Open(hive, subKey, (access & ~kReadOnlyAccess) != 0, false, key);
}

long XdgRegistry::CreateKey(RegistryHive hive, const std::string& subKey, RegistryKey& key) {
  // Always opens for writing; create matters only for stored keys.
  return Open(hive, subKey, true, true, key);
}

long XdgRegistry::CloseKey(RegistryKey key) {
  // Closing an unknown or already closed handle gives kErrorInvalidHandle.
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
        // Each value is one desktop entry. Its command line comes back as REG_SZ, and a hidden,
        // disabled or unreadable entry counts as missing.
        const auto text = AutostartEntries(FolderOf(opened->place)).Read(valueName);
        if (!text) return kErrorFileNotFound;
        return Answer(kRegSz, WithNul(*text), type, data, size);
      }
      case Place::ShellFolders:
        // The startup-folder name is the only value here, matched without ASCII case; its data is
        // the user's autostart folder.
        if (ToLowerAscii(valueName) != ToLowerAscii(kStartupFolderValue)) return kErrorFileNotFound;
        return Answer(kRegSz, WithNul(AutostartFolder()), type, data, size);
      case Place::NoValues:
        return kErrorFileNotFound;
      case Place::Stored: {
        const auto value = RegistryKeyStore(StoreFile()).QueryValue(opened->path, valueName);
        if (!value) return kErrorFileNotFound;
        // Stored values come back with the type and bytes exactly as saved, with no NUL added.
        return Answer(value->type, value->bytes, type, data, size);
      }
    }
  } catch (...) {
  }
  // Reached only when an exception is caught, so a failure while reading reports the value as
  // missing.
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
      case Place::SystemRun:
        largest = AutostartEntries(FolderOf(opened->place)).LargestData();
        break;
      case Place::ShellFolders:
        // The extra byte is the NUL that QueryValue adds to this value.
        largest = AutostartFolder().size() + 1;
        break;
      case Place::NoValues:
        break;
      case Place::Stored:
        largest = RegistryKeyStore(StoreFile()).LargestData(opened->path);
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
    // A null data pointer counts as zero bytes, whatever count says.
    const std::string bytes(reinterpret_cast<const char*>(data), data ? count : 0);
    // The shell-folder key refuses changes even through a writable handle.
    switch (opened->place) {
      case Place::UserRun:
      case Place::UserRunOnce:
        return AutostartEntries(FolderOf(opened->place)).Write(valueName, type, bytes);
      case Place::Stored:
        return RegistryKeyStore(StoreFile()).SetValue(opened->path, valueName, type, bytes);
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
      case Place::UserRunOnce:
        // A disabled entry is left as it is, as AutostartEntries::Delete does.
        return AutostartEntries(FolderOf(opened->place)).Delete(valueName);
      case Place::Stored:
        return RegistryKeyStore(StoreFile()).DeleteValue(opened->path, valueName);
      default:
        return kErrorAccessDenied;
    }
  } catch (...) {
    return kErrorAccessDenied;
  }
}

}  // namespace stayvo
