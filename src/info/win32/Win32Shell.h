#pragma once
// ShellExecuteW: documents, web addresses and mail addresses open with the
// user's default handler; a help page in a folder named outside the ANSI
// code page opens too.
#include "info/ShellPort.h"

namespace stayvo::win32 {

class Win32Shell : public ShellPort {
 public:
  NativeHandle DesktopWindow() override;
  void Execute(NativeHandle owner, const std::string& verb, const std::string& target,
               int showCommand) override;
};

}  // namespace stayvo::win32
