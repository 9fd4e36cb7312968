#pragma once
// The profile-string calls of kernel32 and the seven registry calls of
// advapi32, in their ANSI forms. Texts cross into the ANSI code page here.
#include "settings/SettingsPorts.h"

namespace stayvo::win32 {

class Win32Profile : public ProfilePort {
 public:
  // GetPrivateProfileStringA with a buffer of bufferSize bytes.
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& defaultValue, std::size_t bufferSize,
                        const std::string& fileName) override;
  // WritePrivateProfileStringA.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& fileName) override;
};

// Sizes and string data that the core sees are UTF-8: a string value read
// here may be longer than Windows reports for its ANSI form, so the largest
// value size is given with room for that.
class Win32Registry : public RegistryPort {
 public:
  long OpenKey(RegistryHive hive, const std::string& subKey, std::uint32_t access,
               RegistryKey& key) override;
  long QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                  std::uint8_t* data, std::uint32_t& size) override;
  long QueryMaxValueDataSize(RegistryKey key, std::uint32_t& maxValueDataSize) override;
  long CreateKey(RegistryHive hive, const std::string& subKey, RegistryKey& key) override;
  long SetValue(RegistryKey key, const std::string& valueName, std::uint32_t type,
                const std::uint8_t* data, std::uint32_t count) override;
  long DeleteValue(RegistryKey key, const std::string& valueName) override;
  long CloseKey(RegistryKey key) override;
};

}  // namespace stayvo::win32
