/*
 * Passes shell requests to Win32: the desktop window and ShellExecuteW, with verb and target
 * turned from UTF-8 into wide text and no parameters or working folder.
 */
#include "info/win32/Win32Shell.h"

#include "util/win32/AnsiText.h"
#include "util/win32/Win32Api.h"
// shellapi.h is left out by WIN32_LEAN_AND_MEAN.
#include <shellapi.h>

namespace stayvo::win32 {

NativeHandle Win32Shell::DesktopWindow() {
  return reinterpret_cast<NativeHandle>(GetDesktopWindow());
}

void Win32Shell::Execute(NativeHandle owner, const std::string& verb, const std::string& target,
                         int showCommand) {
  ShellExecuteW(reinterpret_cast<HWND>(owner), Utf8ToWide(verb).c_str(),
                Utf8ToWide(target).c_str(), nullptr, nullptr, showCommand);
}

}  // namespace stayvo::win32
