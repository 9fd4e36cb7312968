#pragma once
// The profile-string calls of kernel32 and the seven registry calls of
// advapi32, in their UTF-16 ("W") forms, so that a settings file or a Run
// value naming a folder outside the ANSI code page keeps every character.
// For text that fits the code page the results are those of the "A" forms:
// Windows converts the "A" calls' text to UTF-16 itself, and a profile file
// is written in the code page unless it already is UTF-16.
#include "settings/SettingsPorts.h"

namespace stayvo::win32 {

class Win32Profile : public ProfilePort {
 public:
  // GetPrivateProfileStringW with a buffer of bufferSize characters.
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& defaultValue, std::size_t bufferSize,
                        const std::string& fileName) override;
  // WritePrivateProfileStringW.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& fileName) override;
};

// Sizes and string data that the core sees are UTF-8: a string value read
// here may be longer than Windows reports for its UTF-16 form, so the
// largest value size is given with room for that.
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
