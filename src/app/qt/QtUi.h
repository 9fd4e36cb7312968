#pragma once
// The toolkit side of the shell: message boxes, the main window's handle
// and close, the image list's icon handles and the end of the event loop.
#include <QTimer>
#include <functional>

#include "ui/UiPort.h"
#include "ui/qt/Pictures.h"

namespace stayvo {

class QtOptionsWindow;

class QtUi : public UiPort {
 public:
  explicit QtUi(const Pictures& pictures);
  void SetMainWindow(QtOptionsWindow* window) { window_ = window; }
  // What runs when the tick timer fires.
  void SetTickHandler(std::function<void()> handler) { tickHandler_ = std::move(handler); }

  void ShowMessage(const std::string& text, MessageIcon icon) override;
  NativeHandle MainWindowHandle() override;
  // The handle is the picture's number; the tray looks the picture up by it.
  NativeHandle ImageListIcon(int picture) override { return static_cast<NativeHandle>(picture); }
  void UnloadMainWindow() override;
  void Quit() override;
  void ArmTickTimer(std::uint32_t delayMs) override { tick_.start(static_cast<int>(delayMs)); }
  void StopTickTimer() override { tick_.stop(); }

 private:
  const Pictures& pictures_;
  QTimer tick_;
  std::function<void()> tickHandler_;
  QtOptionsWindow* window_ = nullptr;
};

}  // namespace stayvo
