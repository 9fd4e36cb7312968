/*
 * Single registry values are tested, read, written and deleted through the injected RegistryPort,
 * each call opening its key, doing one port call and closing the key again. The Run helpers turn
 * the allUsers and once flags into a hive and a key path and then hand over to the general value
 * calls. Results come back only as a bool, a string or nothing.
 */
#include "settings/Registry.h"

#include <algorithm>
#include <vector>

namespace stayvo {

bool Registry::RegValueExists(RegistryHive hive, const std::string& subKey,
                              const std::string& valueName) {
  RegistryKey key = 0;
  port_.OpenKey(hive, subKey, kKeyQueryValue, key);
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  // With null data only the type and size are asked for, so no buffer is needed; success alone
  // means the value is there.
  const long result = port_.QueryValue(key, valueName, type, nullptr, size);
  port_.CloseKey(key);
  return result == kErrorSuccess;
}

std::string Registry::RegValueRead(RegistryHive hive, const std::string& subKey,
                                   const std::string& valueName) {
  RegistryKey key = 0;
  const long opened = port_.OpenKey(hive, subKey, kKeyQueryValue, key);
  // A missing key, or any other failed open, leaves no key to ask: empty.
  if (opened != kErrorSuccess) return {};
  std::uint32_t largest = 0;
  port_.QueryMaxValueDataSize(key, largest);
  // One byte past the key's largest value data, zero-filled; size goes in as the room offered and
  // comes back as the bytes stored.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(largest) + 1, 0);
  std::uint32_t size = largest + 1;
  std::uint32_t type = 0;
  const long queried = port_.QueryValue(key, valueName, type, buffer.data(), size);
  std::string result;
  if (queried == kErrorSuccess) {
    // The min keeps count within the buffer even if the reported size is larger; for "abc" stored
    // as REG_SZ, size 4 becomes count 3.
    std::uint32_t count = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(buffer.size()));
    if (IsRegistryStringType(type) && count > 0) --count;  // the stored NUL is not part of the text
    result.assign(reinterpret_cast<const char*>(buffer.data()), count);
  }
  port_.CloseKey(key);
  return result;
}

void Registry::RegValueWrite(RegistryHive hive, const std::string& subKey,
                             const std::string& valueName, const std::string& data,
                             std::uint32_t valueType) {
  // c_str guarantees the NUL is there to send; "C:\app.exe" (10 chars) is stored as 11 bytes for a
  // string type.
  auto count = static_cast<std::uint32_t>(data.size());
  if (IsRegistryStringType(valueType)) ++count;  // store the terminating NUL too
  RegistryKey key = 0;
  port_.CreateKey(hive, subKey, key);
  port_.SetValue(key, valueName, valueType, reinterpret_cast<const std::uint8_t*>(data.c_str()),
                 count);
  port_.CloseKey(key);
}

void Registry::RegValueDelete(RegistryHive hive, const std::string& subKey,
                              const std::string& valueName) {
  RegistryKey key = 0;
  port_.OpenKey(hive, subKey, kKeyAllAccess, key);
  port_.DeleteValue(key, valueName);
  port_.CloseKey(key);
}

RegistryHive Registry::RunHive(bool allUsers) {
  // allUsers selects the machine-wide Run keys, otherwise the current user's.
  return allUsers ? kHkeyLocalMachine : kHkeyCurrentUser;
}

std::string Registry::RunKeyPath(bool once) {
  // For example, once=true gives the prefix followed by "RunOnce".
  return std::string(kRunKeyPrefix) + (once ? "RunOnce" : "Run");
}

void Registry::RunValueWrite(const std::string& valueName, const std::string& data, bool allUsers,
                             bool once) {
  // Run data is always written as REG_SZ, so the terminating NUL is stored.
  RegValueWrite(RunHive(allUsers), RunKeyPath(once), valueName, data, kRegSz);
}

void Registry::RunValueDelete(const std::string& valueName, bool allUsers, bool once) {
  RegValueDelete(RunHive(allUsers), RunKeyPath(once), valueName);
}

bool Registry::RunValueExists(const std::string& valueName, bool allUsers, bool once) {
  return RegValueExists(RunHive(allUsers), RunKeyPath(once), valueName);
}

}  // namespace stayvo
