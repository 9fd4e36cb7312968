#pragma once
// Single registry values: test, read, write, delete, and the shell's Run and
// RunOnce keys addressed by two flags. Every operation opens its key, does
// one thing and closes it; failures show only in the result.
#include <cstdint>
#include <string>

#include "settings/SettingsPorts.h"

namespace stayvo {

inline constexpr const char* kRunKeyPrefix = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
// The shell's folders of the current user; "Startup" names the folder whose
// entries start with the desktop session.
inline constexpr const char* kShellFoldersKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr const char* kStartupFolderValue = "Startup";

class Registry {
 public:
  explicit Registry(RegistryPort& port) : port_(port) {}

  bool RegValueExists(RegistryHive hive, const std::string& subKey, const std::string& valueName);
  std::string RegValueRead(RegistryHive hive, const std::string& subKey,
                           const std::string& valueName);
  void RegValueWrite(RegistryHive hive, const std::string& subKey, const std::string& valueName,
                     const std::string& data, std::uint32_t valueType);
  void RegValueDelete(RegistryHive hive, const std::string& subKey, const std::string& valueName);

  static RegistryHive RunHive(bool allUsers);
  static std::string RunKeyPath(bool once);
  void RunValueWrite(const std::string& valueName, const std::string& data, bool allUsers,
                     bool once);
  void RunValueDelete(const std::string& valueName, bool allUsers, bool once);
  bool RunValueExists(const std::string& valueName, bool allUsers, bool once);

 private:
  RegistryPort& port_;
};

}  // namespace stayvo
