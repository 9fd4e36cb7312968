#pragma once
#include "settings/SettingsPorts.h"

namespace stayvo {

// The profile-string calls over a UTF-8 INI file. Reading a missing or
// unreadable file gives the default; a write edits only the key's own line
// and replaces the file atomically. Nothing throws.
class ProfileFile : public ProfilePort {
 public:
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& defaultValue, std::size_t bufferSize,
                        const std::string& fileName) override;
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& fileName) override;
};

}  // namespace stayvo
