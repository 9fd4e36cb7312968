#include "settings/win32/Win32Settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "util/win32/AnsiText.h"
#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

namespace {

// A UTF-8 character takes at most three bytes for one byte of a single-byte
// code page, and fewer for the two bytes of a double-byte character.
constexpr std::uint32_t kUtf8Growth = 3;

HKEY ToHkey(std::uintptr_t handle) { return reinterpret_cast<HKEY>(handle); }

}  // namespace

std::string Win32Profile::GetString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t bufferSize,
                                    const std::string& fileName) {
  std::vector<char> buffer(std::max<std::size_t>(bufferSize, 1), ' ');
  const DWORD copied = GetPrivateProfileStringA(
      Utf8ToAnsi(section).c_str(), Utf8ToAnsi(key).c_str(), Utf8ToAnsi(defaultValue).c_str(),
      buffer.data(), static_cast<DWORD>(buffer.size()), Utf8ToAnsi(fileName).c_str());
  return AnsiToUtf8(std::string_view(buffer.data(), copied));
}

bool Win32Profile::WriteString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& fileName) {
  return WritePrivateProfileStringA(Utf8ToAnsi(section).c_str(), Utf8ToAnsi(key).c_str(),
                                    Utf8ToAnsi(value).c_str(),
                                    Utf8ToAnsi(fileName).c_str()) != 0;
}

long Win32Registry::OpenKey(RegistryHive hive, const std::string& subKey, std::uint32_t access,
                            RegistryKey& key) {
  HKEY opened = nullptr;
  const LONG result =
      RegOpenKeyExA(ToHkey(hive), Utf8ToAnsi(subKey).c_str(), 0, access, &opened);
  key = reinterpret_cast<RegistryKey>(result == ERROR_SUCCESS ? opened : nullptr);
  return result;
}

long Win32Registry::QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                               std::uint8_t* data, std::uint32_t& size) {
  const std::string name = Utf8ToAnsi(valueName);
  DWORD storedType = 0;
  DWORD storedSize = 0;
  if (data == nullptr) {
    const LONG result =
        RegQueryValueExA(ToHkey(key), name.c_str(), nullptr, &storedType, nullptr, &storedSize);
    type = storedType;
    size = storedSize;
    return result;
  }
  std::vector<BYTE> stored(std::max<std::uint32_t>(size, 1));
  storedSize = static_cast<DWORD>(stored.size());
  LONG result =
      RegQueryValueExA(ToHkey(key), name.c_str(), nullptr, &storedType, stored.data(), &storedSize);
  if (result == ERROR_MORE_DATA) {
    stored.resize(storedSize);
    result = RegQueryValueExA(ToHkey(key), name.c_str(), nullptr, &storedType, stored.data(),
                              &storedSize);
  }
  type = storedType;
  if (result != ERROR_SUCCESS) {
    size = storedSize;
    return result;
  }
  std::string bytes(reinterpret_cast<const char*>(stored.data()), storedSize);
  if (IsRegistryStringType(storedType)) bytes = AnsiToUtf8(bytes);
  if (bytes.size() > size) {
    size = static_cast<std::uint32_t>(bytes.size());
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  size = static_cast<std::uint32_t>(bytes.size());
  return ERROR_SUCCESS;
}

long Win32Registry::QueryMaxValueDataSize(RegistryKey key, std::uint32_t& maxValueDataSize) {
  DWORD largest = 0;
  const LONG result = RegQueryInfoKeyA(ToHkey(key), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, &largest, nullptr, nullptr);
  maxValueDataSize = largest * kUtf8Growth;
  return result;
}

long Win32Registry::CreateKey(RegistryHive hive, const std::string& subKey, RegistryKey& key) {
  HKEY created = nullptr;
  const LONG result = RegCreateKeyA(ToHkey(hive), Utf8ToAnsi(subKey).c_str(), &created);
  key = reinterpret_cast<RegistryKey>(result == ERROR_SUCCESS ? created : nullptr);
  return result;
}

long Win32Registry::SetValue(RegistryKey key, const std::string& valueName, std::uint32_t type,
                             const std::uint8_t* data, std::uint32_t count) {
  std::string bytes(reinterpret_cast<const char*>(data), count);
  if (IsRegistryStringType(type)) bytes = Utf8ToAnsi(bytes);  // the stored NULs stay NULs
  return RegSetValueExA(ToHkey(key), Utf8ToAnsi(valueName).c_str(), 0, type,
                        reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size()));
}

long Win32Registry::DeleteValue(RegistryKey key, const std::string& valueName) {
  return RegDeleteValueA(ToHkey(key), Utf8ToAnsi(valueName).c_str());
}

long Win32Registry::CloseKey(RegistryKey key) { return RegCloseKey(ToHkey(key)); }

}  // namespace stayvo::win32
