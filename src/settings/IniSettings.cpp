#include "settings/IniSettings.h"

namespace stayvo {

std::string IniSettings::IniRead(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, const std::string& fileName) {
  if (!fileName.empty()) iniFileName_ = fileName;
  return profile_.GetString(section, key, defaultValue, kProfileBufferSize, iniFileName_);
}

void IniSettings::IniWrite(const std::string& section, const std::string& key,
                           const std::string& value, const std::string& fileName) {
  if (!fileName.empty()) iniFileName_ = fileName;
  profile_.WriteString(section, key, value, iniFileName_);
}

}  // namespace stayvo
