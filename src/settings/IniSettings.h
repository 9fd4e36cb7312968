#pragma once
#include <string>

#include "settings/SettingsPorts.h"

namespace stayvo {

inline constexpr std::size_t kProfileBufferSize = 32767;

// The settings file: the first call names it, later calls may pass an empty
// file name and work on the remembered one.
class IniSettings {
 public:
  explicit IniSettings(ProfilePort& profile) : profile_(profile) {}

  std::string IniRead(const std::string& section, const std::string& key,
                      const std::string& defaultValue, const std::string& fileName);
  void IniWrite(const std::string& section, const std::string& key, const std::string& value,
                const std::string& fileName);
  const std::string& IniFileName() const { return iniFileName_; }

 private:
  ProfilePort& profile_;
  std::string iniFileName_;
};

}  // namespace stayvo
