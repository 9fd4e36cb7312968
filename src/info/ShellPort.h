#pragma once
#include <string>

#include "tray/TrayPort.h"

namespace stayvo {

inline constexpr int kSwShowNormal = 1;
inline constexpr int kSwShowMaximized = 3;

// The shell's "open with the default handler" call.
class ShellPort {
 public:
  virtual ~ShellPort() = default;
  virtual NativeHandle DesktopWindow() = 0;
  // ShellExecute(owner, verb, target, no parameters, no directory, show).
  virtual void Execute(NativeHandle owner, const std::string& verb, const std::string& target,
                       int showCommand) = 0;
};

}  // namespace stayvo
