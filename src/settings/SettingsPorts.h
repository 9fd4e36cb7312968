#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stayvo {

// The profile-string functions over an INI file.
class ProfilePort {
 public:
  virtual ~ProfilePort() = default;
  // GetPrivateProfileString: the stored value or the default, cut to
  // bufferSize - 1 characters of the file's code page.
  virtual std::string GetString(const std::string& section, const std::string& key,
                                const std::string& defaultValue, std::size_t bufferSize,
                                const std::string& fileName) = 0;
  // WritePrivateProfileString: false when the system refused the write.
  virtual bool WriteString(const std::string& section, const std::string& key,
                           const std::string& value, const std::string& fileName) = 0;
};

using RegistryHive = std::uint32_t;
inline constexpr RegistryHive kHkeyCurrentUser = 0x80000001u;
inline constexpr RegistryHive kHkeyLocalMachine = 0x80000002u;
using RegistryKey = std::uintptr_t;

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegMultiSz = 7;

// Whether a value of this type holds text (and its data ends in NUL).
inline bool IsRegistryStringType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}
inline constexpr std::uint32_t kKeyQueryValue = 1;
inline constexpr std::uint32_t kKeyAllAccess = 0xF003F;
inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorAccessDenied = 5;
inline constexpr long kErrorMoreData = 234;

// The seven registry calls, with their Windows result codes.
class RegistryPort {
 public:
  virtual ~RegistryPort() = default;
  virtual long OpenKey(RegistryHive hive, const std::string& subKey, std::uint32_t access,
                       RegistryKey& key) = 0;
  // With data null only type and size are asked for. size is in/out.
  virtual long QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                          std::uint8_t* data, std::uint32_t& size) = 0;
  // RegQueryInfoKeyA, of which only the largest value data size is used.
  virtual long QueryMaxValueDataSize(RegistryKey key, std::uint32_t& maxValueDataSize) = 0;
  virtual long CreateKey(RegistryHive hive, const std::string& subKey, RegistryKey& key) = 0;
  virtual long SetValue(RegistryKey key, const std::string& valueName, std::uint32_t type,
                        const std::uint8_t* data, std::uint32_t count) = 0;
  virtual long DeleteValue(RegistryKey key, const std::string& valueName) = 0;
  virtual long CloseKey(RegistryKey key) = 0;
};

}  // namespace stayvo
