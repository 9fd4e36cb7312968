/*
 * Opens the local help page and the web links through the shell port, and reports through the
 * message box when no help page exists. ShowHelp falls back to FindHelpFile whenever the given
 * path is empty or missing. Every open passes through ShellOpen.
 */
#include "info/Help.h"

#include "info/Links.h"
#include "util/Paths.h"
#include "util/Platform.h"
#include "util/Text.h"

namespace stayvo {

void Help::ShowHelp(std::string path, bool announce) {
  if (path.empty() || !FileExists(files_, path)) {
    path = FindHelpFile();
    if (path.empty()) {
      messages_.ShowMessage("Die Online-Hilfe konnte leider nicht gefunden werden ...",
                            MessageIcon::Information);
      return;
    }
  }
  ShellOpen(path, 0);
  if (announce) {
    messages_.ShowMessage("HTML-Hilfetext wurde an den Standard-Browser geschickt ...",
                          MessageIcon::Information);
  }
}

std::string Help::FindHelpFile() {
  const std::string appDir = AppDir(files_);
  const std::string subfolder = std::string("hilfe") + kDirSeparator;
  // Subfolder off before on, "index" before "hilfe", ".htm" before ".html".
  for (const bool inSubfolder : {false, true}) {
    for (const bool hilfeBase : {false, true}) {
      for (const bool longEnding : {false, true}) {
        const std::string candidate = appDir + IfThen(subfolder, inSubfolder, "") +
                                      IfThen("hilfe", hilfeBase, "index") + ".htm" +
                                      IfThen("l", longEnding, "");
        if (FileExists(files_, candidate)) return candidate;
      }
    }
  }
  return {};
}

void Help::ShellOpen(const std::string& target, int showCommand) {
  // Zero stands for the normal show command, which most callers pass.
  if (showCommand == 0) showCommand = kSwShowNormal;
  shell_.Execute(shell_.DesktopWindow(), "Open", target, showCommand);
}

void Help::OpenMakerSite() { ShellOpen(kMakerSite, kSwShowMaximized); }

void Help::OpenPartnerSite() { ShellOpen(kPartnerSite, 0); }

}  // namespace stayvo
