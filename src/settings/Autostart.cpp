/*
 * The check box's Tag marks it as set up: ApplyAutoStartCheck writes or deletes the Run value only
 * after InitAutoStartCheck has tagged it. Init turns a Startup-folder shortcut into a set box, or
 * else mirrors whether the Run value exists.
 */
#include "settings/Autostart.h"

#include "settings/CommandLine.h"
#include "util/Paths.h"
#include "util/Platform.h"
#include "util/Text.h"

namespace stayvo {

namespace {
// Apply tests only that the tag is non-empty.
constexpr const char* kTagInitialised = "OK";
}

std::string AutostartCommand(const std::string& exePath) {
  return QuoteCommandArgument(exePath) + " " + kAutostartSwitch;
}

std::string Autostart::StartupFolder() {
  return registry_.RegValueRead(kHkeyCurrentUser, kShellFoldersKey, kStartupFolderValue);
}

void Autostart::InitAutoStartCheck(CheckBox& checkBox) {
  const std::string folder = StartupFolder();
  const std::string shortcut = WithBackslash(folder) + kProductName + ".lnk";
  // An empty folder value skips the shortcut test and falls through to mirroring the Run value.
  if (!folder.empty() && FileExists(files_, shortcut)) {
    // Clearing the attributes first lets a read-only shortcut be deleted. Either failure is only
    // reported, and the box is still set.
    if (!files_.SetAttributesNormal(shortcut)) {
      messages_.ShowMessage("Attribute nicht löschbar: " + shortcut, MessageIcon::Information);
    }
    if (!files_.DeleteFile(shortcut)) {
      messages_.ShowMessage("Datei nicht löschbar: " + shortcut, MessageIcon::Information);
    }
    // Tag first: setting the state then writes the Run value.
    checkBox.SetTag(kTagInitialised);
    checkBox.SetValue(1);
    return;
  }
  // State first: mirroring what is there must not write anything.
  checkBox.SetValue(registry_.RunValueExists(kProductName, false, false) ? 1 : 0);
  checkBox.SetTag(kTagInitialised);
}

void Autostart::ApplyAutoStartCheck(CheckBox& checkBox) {
  if (checkBox.Tag().empty()) return;
  if (checkBox.Value() != 0) {
    // The command quotes the executable path where needed and appends the switch.
    registry_.RunValueWrite(kProductName, AutostartCommand(ExePath(files_)), false, false);
  } else {
    registry_.RunValueDelete(kProductName, false, false);
  }
}

}  // namespace stayvo
