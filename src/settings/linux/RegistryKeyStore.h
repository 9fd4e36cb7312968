#pragma once
// The registry keys that have no other place on this system, kept in one
// INI-like file: a [HKEY_CURRENT_USER\<key path>] section a key, a
// <name>=<type>:<data> line a value, names and data %XX-escaped. Key paths
// and value names compare without ASCII case; a file that is there but
// cannot be read is never written over.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stayvo {

// A key path as the store and the registry adapter take it: without leading
// or trailing backslashes.
std::string NormalizeKeyPath(std::string_view path);

class RegistryKeyStore {
 public:
  struct Value {
    std::string name;
    std::uint32_t type = 0;
    std::string bytes;
  };

  explicit RegistryKeyStore(std::string file) : file_(std::move(file)) {}

  // The root (an empty path) is always there.
  bool HasKey(const std::string& path) const;
  // Creates the key and every missing key along its path; false when the
  // store cannot be read or written.
  bool CreateKey(const std::string& path) const;
  std::optional<Value> QueryValue(const std::string& path, const std::string& name) const;
  // The largest data among the key's values.
  std::size_t LargestData(const std::string& path) const;
  // Registry error codes.
  long SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                const std::string& bytes) const;
  long DeleteValue(const std::string& path, const std::string& name) const;

 private:
  std::string file_;
};

}  // namespace stayvo
