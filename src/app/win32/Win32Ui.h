#pragma once
// The toolkit side of the shell in user32: message boxes, the options
// window's handle, icons, close and tick timer, and the end of the message
// loop.
#include "app/win32/Win32OptionsWindow.h"
#include "ui/UiPort.h"

namespace stayvo::win32 {

class Win32Ui : public UiPort {
 public:
  explicit Win32Ui(Win32OptionsWindow& window) : window_(window) {}

  void ShowMessage(const std::string& text, MessageIcon icon) override;
  NativeHandle MainWindowHandle() override;
  // The handle is the window's small icon of that picture.
  NativeHandle ImageListIcon(int picture) override;
  void UnloadMainWindow() override;
  void Quit() override;
  void ArmTickTimer(std::uint32_t delayMs) override { window_.ArmTickTimer(delayMs); }
  void StopTickTimer() override { window_.StopTickTimer(); }

 private:
  Win32OptionsWindow& window_;
};

}  // namespace stayvo::win32
