#pragma once
// The toolkit side of the shell: message boxes, the main window's handle
// and close, the image list's icon handles and the end of the event loop.
#include "app/UiPort.h"
#include "app/qt/Pictures.h"

namespace stayvo {

class OptionsWindow;

class QtUi : public UiPort {
 public:
  explicit QtUi(const Pictures& pictures) : pictures_(pictures) {}
  void SetMainWindow(OptionsWindow* window) { window_ = window; }

  void ShowMessage(const std::string& text, MessageIcon icon) override;
  NativeHandle MainWindowHandle() override;
  // The handle is the picture's number; the tray looks the picture up by it.
  NativeHandle ImageListIcon(int picture) override { return static_cast<NativeHandle>(picture); }
  void UnloadMainWindow() override;
  void Quit() override;

 private:
  const Pictures& pictures_;
  OptionsWindow* window_ = nullptr;
};

}  // namespace stayvo
