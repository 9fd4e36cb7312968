#pragma once
#include <string>

#include "info/ShellPort.h"

namespace stayvo {

// What xdg-open is given for a target: a bare host name (no scheme, no path,
// no such file here) becomes an https address, everything else passes as it
// is. An existing file whose name starts with "-" gets "./" so that it
// cannot pass for an option.
std::string OpenTargetFor(const std::string& target);

// The shell's open call: xdg-open started with an argument vector, never
// through a shell, so no target can become a command. The verb and the show
// command have no meaning here. The call returns once xdg-open has started;
// a thread of its own collects it when it ends.
class XdgOpenShell : public ShellPort {
 public:
  explicit XdgOpenShell(std::string opener = "xdg-open");

  NativeHandle DesktopWindow() override { return 0; }
  void Execute(NativeHandle owner, const std::string& verb, const std::string& target,
               int showCommand) override;

 private:
  std::string opener_;
};

}  // namespace stayvo
