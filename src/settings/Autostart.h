#pragma once
// The autostart check box mirrors the user's Run value; a Startup-folder
// shortcut from older installs is turned into that value.
#include <string>

#include "ui/Controls.h"
#include "settings/Registry.h"
#include "util/SystemPorts.h"

namespace stayvo {

inline constexpr const char* kAutostartSwitch = "/AUTOSTART";

// The Run value's data: the executable's path, quoted when it holds a blank
// so that no other program on a prefix of the path is started, then the switch.
std::string AutostartCommand(const std::string& exePath);

class Autostart {
 public:
  Autostart(Registry& registry, FileSystemPort& files, MessageBoxPort& messages)
      : registry_(registry), files_(files), messages_(messages) {}

  void InitAutoStartCheck(CheckBox& checkBox);
  void ApplyAutoStartCheck(CheckBox& checkBox);
 private:
  std::string StartupFolder();

  Registry& registry_;
  FileSystemPort& files_;
  MessageBoxPort& messages_;
};

}  // namespace stayvo
