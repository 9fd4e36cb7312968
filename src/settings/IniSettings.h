#pragma once
#include <string>

#include "settings/SettingsPorts.h"

namespace stayvo {

inline constexpr std::size_t kProfileBufferSize = 32767;

// One key of the settings file, with the value a read gives when it is missing.
struct IniKey {
  const char* section;
  const char* key;
  const char* defaultValue;
};

// The settings file: the first call names it, later calls may pass an empty
// file name and work on the remembered one. An empty name before any is
// remembered is the caller's mistake: the contract handler hears of it, a
// read gives the default and a write writes nothing.
class IniSettings {
 public:
  explicit IniSettings(ProfilePort& profile) : profile_(profile) {}

  std::string IniRead(const std::string& section, const std::string& key,
                      const std::string& defaultValue, const std::string& fileName);
  void IniWrite(const std::string& section, const std::string& key, const std::string& value,
                const std::string& fileName);
  std::string IniRead(const IniKey& key, const std::string& fileName) {
    return IniRead(key.section, key.key, key.defaultValue, fileName);
  }
  void IniWrite(const IniKey& key, const std::string& value, const std::string& fileName) {
    IniWrite(key.section, key.key, value, fileName);
  }
  const std::string& IniFileName() const { return iniFileName_; }

 private:
  // False when no file is named or remembered.
  bool NameFile(const std::string& fileName, const char* call);

  ProfilePort& profile_;
  std::string iniFileName_;
};

}  // namespace stayvo
