/*
 * Adapts the core's UTF-8 profile and registry calls onto the UTF-16 Win32 functions, converting
 * every section, key, file, subkey and value name on the way. String-typed registry data is kept
 * by Windows as UTF-16 and handed to the core as UTF-8, so every size the core sees or passes is a
 * UTF-8 byte count; other value types pass through as their raw bytes. Keys are HKEY handles
 * carried as integers, so a key from OpenKey or CreateKey stays open until CloseKey.
 */
#include "settings/win32/Win32Settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "util/win32/AnsiText.h"
#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

namespace {

// Hives and keys both travel as integers holding the HKEY bits; casting back gives the handle the
// registry functions expect.
HKEY ToHkey(std::uintptr_t handle) { return reinterpret_cast<HKEY>(handle); }

// A string value as the registry keeps it (UTF-16) in the core's UTF-8; the
// NULs stay NULs. Other types pass as their bytes.
std::string FromStored(DWORD type, const BYTE* data, DWORD size) {
  if (!IsRegistryStringType(type)) return std::string(reinterpret_cast<const char*>(data), size);
  // The byte size is cut to whole wide characters: a size of 7 gives 3 characters and the odd byte
  // is dropped.
  std::wstring wide(size / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), data, wide.size() * sizeof(wchar_t));
  return WideToUtf8(wide);
}

std::vector<BYTE> ToStored(DWORD type, const std::uint8_t* data, std::uint32_t count) {
  // A null data pointer counts as empty whatever count says.
  const std::string bytes(reinterpret_cast<const char*>(data), data ? count : 0);
  if (!IsRegistryStringType(type)) return std::vector<BYTE>(bytes.begin(), bytes.end());
  const std::wstring wide = Utf8ToWide(bytes);
  // The stored size is twice the wide length: "ab" becomes 2 wide characters and 4 bytes.
  std::vector<BYTE> stored(wide.size() * sizeof(wchar_t));
  std::memcpy(stored.data(), wide.data(), stored.size());
  return stored;
}

}  // namespace

std::string Win32Profile::GetString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t bufferSize,
                                    const std::string& fileName) {
  // At least one character, so a bufferSize of 0 still hands Windows a valid buffer; the returned
  // count leaves out the terminator, so the view takes exactly the copied text.
  std::vector<wchar_t> buffer(std::max<std::size_t>(bufferSize, 1), L' ');
  const DWORD copied = GetPrivateProfileStringW(
      Utf8ToWide(section).c_str(), Utf8ToWide(key).c_str(), Utf8ToWide(defaultValue).c_str(),
      buffer.data(), static_cast<DWORD>(buffer.size()), Utf8ToWide(fileName).c_str());
  return WideToUtf8(std::wstring_view(buffer.data(), copied));
}

bool Win32Profile::WriteString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& fileName) {
  return WritePrivateProfileStringW(Utf8ToWide(section).c_str(), Utf8ToWide(key).c_str(),
                                    Utf8ToWide(value).c_str(),
                                    Utf8ToWide(fileName).c_str()) != 0;
}

long Win32Registry::OpenKey(RegistryHive hive, const std::string& subKey, std::uint32_t access,
                            RegistryKey& key) {
  HKEY opened = nullptr;
  const LONG result =
      RegOpenKeyExW(ToHkey(hive), Utf8ToWide(subKey).c_str(), 0, access, &opened);
  // A failed open leaves key at 0 rather than whatever the call wrote.
  key = reinterpret_cast<RegistryKey>(result == ERROR_SUCCESS ? opened : nullptr);
  return result;
}

long Win32Registry::QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                               std::uint8_t* data, std::uint32_t& size) {
  const std::wstring name = Utf8ToWide(valueName);
  DWORD storedType = 0;
  DWORD storedSize = 0;
  // This first call only learns the stored size and type.
  LONG result =
      RegQueryValueExW(ToHkey(key), name.c_str(), nullptr, &storedType, nullptr, &storedSize);
  // The whole value, also when only its size is asked for: the size the core
  // sees is that of its UTF-8 form.
  std::vector<BYTE> stored;
  // Reads into a buffer of the last reported size and tries again while the value has grown
  // between calls; any result other than ERROR_MORE_DATA ends the loop.
  while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    // At least one byte so the buffer pointer is never null, also for an empty value.
    stored.resize(std::max<DWORD>(storedSize, 1));
    storedSize = static_cast<DWORD>(stored.size());
    result = RegQueryValueExW(ToHkey(key), name.c_str(), nullptr, &storedType, stored.data(),
                              &storedSize);
    if (result != ERROR_MORE_DATA) break;
  }
  // The type is reported even when the read failed.
  type = storedType;
  if (result != ERROR_SUCCESS) {
    size = 0;
    return result;
  }
  // Converted before any size check so the size is that of the UTF-8 form: "é" plus its NUL is 4
  // stored bytes but 3 here.
  const std::string bytes = FromStored(storedType, stored.data(), storedSize);
  const auto needed = static_cast<std::uint32_t>(bytes.size());
  // A null buffer is a size query: only the UTF-8 size comes back.
  if (data == nullptr) {
    size = needed;
    return ERROR_SUCCESS;
  }
  // Too small a buffer gets nothing copied, only the size it would need, as Windows does.
  if (needed > size) {
    size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  size = needed;
  return ERROR_SUCCESS;
}

long Win32Registry::QueryMaxValueDataSize(RegistryKey key, std::uint32_t& maxValueDataSize) {
  DWORD largest = 0;
  // largest is in UTF-16 bytes: 10 gives 10 + 5 = 15, and an odd 7 rounds up to 7 + 4 = 11. On
  // failure largest stays 0 and so does the result.
  const LONG result = RegQueryInfoKeyW(ToHkey(key), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, &largest, nullptr, nullptr);
  // Two bytes of UTF-16 become at most three of UTF-8.
  maxValueDataSize = largest + (largest + 1) / 2;
  return result;
}

long Win32Registry::CreateKey(RegistryHive hive, const std::string& subKey, RegistryKey& key) {
  HKEY created = nullptr;
  // Opens the key when it exists, else creates it.
  const LONG result = RegCreateKeyW(ToHkey(hive), Utf8ToWide(subKey).c_str(), &created);
  key = reinterpret_cast<RegistryKey>(result == ERROR_SUCCESS ? created : nullptr);
  return result;
}

long Win32Registry::SetValue(RegistryKey key, const std::string& valueName, std::uint32_t type,
                             const std::uint8_t* data, std::uint32_t count) {
  // Converted first so the byte count passed is that of the UTF-16 form.
  const std::vector<BYTE> stored = ToStored(type, data, count);
  return RegSetValueExW(ToHkey(key), Utf8ToWide(valueName).c_str(), 0, type, stored.data(),
                        static_cast<DWORD>(stored.size()));
}

long Win32Registry::DeleteValue(RegistryKey key, const std::string& valueName) {
  return RegDeleteValueW(ToHkey(key), Utf8ToWide(valueName).c_str());
}

long Win32Registry::CloseKey(RegistryKey key) { return RegCloseKey(ToHkey(key)); }

}  // namespace stayvo::win32
