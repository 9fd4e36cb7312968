/*
 * Both calls go through NameFile before reaching the profile port, so the file name rule holds for
 * reads and writes alike.
 */
#include "settings/IniSettings.h"

#include "util/Contract.h"

namespace stayvo {

bool IniSettings::NameFile(const std::string& fileName, const char* call) {
  // Each non-empty name replaces the remembered one, so a call that names another file moves every
  // later call to it.
  if (!fileName.empty()) iniFileName_ = fileName;
  if (!iniFileName_.empty()) return true;
  // The call text tells the contract handler which operation ran without a file.
  ContractBroken(call);
  return false;
}

std::string IniSettings::IniRead(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, const std::string& fileName) {
  if (!NameFile(fileName, "IniRead before the settings file was named")) return defaultValue;
  return profile_.GetString(section, key, defaultValue, kProfileBufferSize, iniFileName_);
}

void IniSettings::IniWrite(const std::string& section, const std::string& key,
                           const std::string& value, const std::string& fileName) {
  if (!NameFile(fileName, "IniWrite before the settings file was named")) return;
  profile_.WriteString(section, key, value, iniFileName_);
}

}  // namespace stayvo
