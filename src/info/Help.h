#pragma once
// Local HTML help and the web links, all opened through the shell.
#include <string>

#include "info/ShellPort.h"
#include "util/SystemPorts.h"

namespace stayvo {

class Help {
 public:
  Help(FileSystemPort& files, ShellPort& shell, MessageBoxPort& messages)
      : files_(files), shell_(shell), messages_(messages) {}

  void ShowHelp(std::string path, bool announce);
  // Full path of the first existing help page among the eight candidates.
  std::string FindHelpFile();
  void ShellOpen(const std::string& target, int showCommand);
  void OpenMakerSite();
  void OpenPartnerSite();

 private:
  FileSystemPort& files_;
  ShellPort& shell_;
  MessageBoxPort& messages_;
};

}  // namespace stayvo
