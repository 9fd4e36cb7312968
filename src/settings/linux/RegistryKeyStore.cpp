/*
 * Persists registry keys and values in one text file. Each call loads and parses the whole file,
 * and each change formats it again and rewrites it atomically. A Store maps lower-cased key paths
 * to a StoredKey, which maps lower-cased value names to a Value, so lookups ignore ASCII case
 * while the spelling first seen is the one written out. Encode and Decode keep names, paths and
 * data to one line each, and ParseStore and FormatStore convert between the file text and a Store.
 * LoadStore tells a missing file (an empty store) from an unreadable one (nothing), and every
 * writer stops on the latter.
 */
#include "settings/linux/RegistryKeyStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "settings/SettingsPorts.h"
#include "settings/linux/AtomicFile.h"
#include "util/Text.h"

namespace stayvo {

// Removes all leading and trailing backslashes, so "\Software\X\" becomes "Software\X"; inner
// doubled backslashes stay.
std::string NormalizeKeyPath(std::string_view path) {
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

namespace {

// Section headers must begin with this text. Sections with any other prefix are skipped on load,
// so they are absent from the next save.
constexpr const char* kStoreHive = "HKEY_CURRENT_USER";

// path keeps the spelling first seen. CreateKey and ParseStore treat an empty path as an entry
// that has just been made by map lookup.
struct StoredKey {
  std::string path;
  std::map<std::string, RegistryKeyStore::Value> values;  // by lower-case name
};
using Store = std::map<std::string, StoredKey>;  // by lower-case path

// Names and data go into the file as one line each: bytes that would end
// the line, start a comment or split it at "=" are written as %XX.
std::string Encode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes up to space, DEL and the characters % [ ] = ; # become %XX with upper-case hex: "a=b"
    // gives "a%3Db" and a space gives "%20". Backslash is not encoded, so key paths keep their
    // separators.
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
    // A % that is not followed by two hex digits, in either case, is copied literally.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      // For example, "%3D" gives 3*16+13 = 61, which is '='.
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
      // Cleared first, so value lines under a foreign or malformed section are skipped instead of
      // landing in the previous key.
      current = nullptr;
      if (section.substr(0, hive.size()) != hive) continue;  // not a key of ours
      section.remove_prefix(hive.size());
      const std::string path = NormalizeKeyPath(Decode(section));
      // Headers that differ only in case merge into one key, which keeps the first spelling.
      current = &store[ToLowerAscii(path)];
      if (current->path.empty()) current->path = path;
      continue;
    }
    const std::size_t equals = line.find('=');
    // The colon is searched for from the '=' onward. Because '=' is always encoded in names, the
    // first '=' ends the name and the first colon after it ends the type, so data may hold more
    // colons.
    const std::size_t colon = line.find(':', equals == std::string_view::npos ? 0 : equals);
    if (!current || equals == std::string_view::npos || colon == std::string_view::npos) continue;
    RegistryKeyStore::Value value;
    value.name = Decode(line.substr(0, equals));
    const std::string type(line.substr(equals + 1, colon - equals - 1));
    // The type must be plain decimal digits: "x=1:abc" gives type 1 and data "abc", while "x=:abc"
    // is skipped.
    if (type.empty() || type.find_first_not_of("0123456789") != std::string::npos) continue;
    value.type = static_cast<std::uint32_t>(std::strtoul(type.c_str(), nullptr, 10));
    value.bytes = Decode(line.substr(colon + 1));
    // Of duplicate names, the first one in the file is kept.
    current->values.emplace(ToLowerAscii(value.name), std::move(value));
  }
  return store;
}

// Keys are written in the order of their lower-case paths, and the root key appears as a bare
// [HKEY_CURRENT_USER] header.
std::string FormatStore(const Store& store) {
  std::string text = "# Registry keys of Stayvo that have no other place on this system.\n";
  for (const auto& [lower, key] : store) {
    text += "\n[";
    text += kStoreHive;
    if (!key.path.empty()) {
      text += '\\';
      text += Encode(key.path);
    }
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
std::optional<Store> LoadStore(const std::string& file) {
  bool missing = false;
  const auto content = ReadWholeFile(file, &missing);
  // A missing file gives an empty store and an unreadable one gives nothing, as reported by
  // ReadWholeFile.
  if (!content) return missing ? std::optional<Store>(Store{}) : std::nullopt;
  return ParseStore(*content);
}

bool SaveStore(const std::string& file, const Store& store) {
  // Creates the parent folder before the atomic write.
  return EnsureDirectory(file.substr(0, file.rfind('/'))) &&
         WriteFileAtomically(file, FormatStore(store));
}

}  // namespace

bool RegistryKeyStore::HasKey(const std::string& path) const {
  // The root exists without the file being read; otherwise an unreadable file counts as no key.
  if (path.empty()) return true;
  const auto store = LoadStore(file_);
  return store && store->count(ToLowerAscii(path)) != 0;
}

bool RegistryKeyStore::CreateKey(const std::string& path) const {
  auto store = LoadStore(file_);
  if (!store) return false;
  bool added = false;
  // Visits each prefix that ends before a backslash. For "A\B\C" it visits "A", "A\B" and "A\B\C",
  // creating each one that is missing; an empty path stops at once.
  for (std::size_t end = 0; end != std::string::npos;) {
    end = path.find('\\', end + 1);
    const std::string prefix = path.substr(0, end);
    if (prefix.empty()) break;
    auto& stored = (*store)[ToLowerAscii(prefix)];
    if (stored.path.empty()) {
      stored.path = prefix;
      added = true;
    }
  }
  // Writes only when a key was added, so creating a key that already exists never rewrites the
  // file.
  return !added || SaveStore(file_, *store);
}

std::optional<RegistryKeyStore::Value> RegistryKeyStore::QueryValue(const std::string& path,
                                                                    const std::string& name) const {
  const auto store = LoadStore(file_);
  if (!store) return {};
  const auto stored = store->find(ToLowerAscii(path));
  if (stored == store->end()) return {};
  const auto value = stored->second.values.find(ToLowerAscii(name));
  if (value == stored->second.values.end()) return {};
  return value->second;
}

std::size_t RegistryKeyStore::LargestData(const std::string& path) const {
  std::size_t largest = 0;
  if (const auto store = LoadStore(file_)) {
    const auto stored = store->find(ToLowerAscii(path));
    if (stored != store->end()) {
      for (const auto& [name, value] : stored->second.values) {
        largest = std::max(largest, value.bytes.size());
      }
    }
  }
  return largest;
}

long RegistryKeyStore::SetValue(const std::string& path, const std::string& name,
                                std::uint32_t type, const std::string& bytes) const {
  auto store = LoadStore(file_);
  if (!store) return kErrorAccessDenied;
  auto stored = store->find(ToLowerAscii(path));
  if (stored == store->end()) {
    // Only the root key is made on demand; a missing non-root key was removed from the file after
    // it was opened.
    if (!path.empty()) return kErrorFileNotFound;  // deleted meanwhile
    stored = store->emplace(std::string(), StoredKey{}).first;
  }
  auto& value = stored->second.values[ToLowerAscii(name)];
  // Overwriting with a name in a different case keeps the first spelling.
  if (value.name.empty()) value.name = name;
  value.type = type;
  value.bytes = bytes;
  return SaveStore(file_, *store) ? kErrorSuccess : kErrorAccessDenied;
}

long RegistryKeyStore::DeleteValue(const std::string& path, const std::string& name) const {
  auto store = LoadStore(file_);
  if (!store) return kErrorAccessDenied;
  const auto stored = store->find(ToLowerAscii(path));
  // A missing key and a missing name both give file-not-found and leave the file unwritten.
  if (stored == store->end() || !stored->second.values.erase(ToLowerAscii(name))) {
    return kErrorFileNotFound;
  }
  return SaveStore(file_, *store) ? kErrorSuccess : kErrorAccessDenied;
}

}  // namespace stayvo
