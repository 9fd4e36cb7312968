#pragma once
// The Linux program's composition root: the adapters, the shell, the Qt
// views and the tray's reach, built and wired in this one place. The
// program builds it over the Linux adapters, the view tests over in-memory
// ones.
#include <memory>

#include "app/PlatformPorts.h"
#include "app/qt/NoEchoNotice.h"
#include "app/Shell.h"
#include "app/qt/QtOptionsWindow.h"
#include "info/qt/QtInfoDialog.h"
#include "tray/qt/QtTray.h"
#include "tray/qt/TrayReach.h"
#include "ui/qt/Pictures.h"

class QApplication;

namespace stayvo {

class QtProgram {
 public:
  // The program: the Linux adapters, probes on a worker thread whose end is
  // queued back to app's thread.
  explicit QtProgram(QApplication& app);
  // Over the given ports; ui stands in for the toolkit side.
  QtProgram(UiPort& ui, const PlatformPorts& platform);
  ~QtProgram();
  QtProgram(const QtProgram&) = delete;
  QtProgram& operator=(const QtProgram&) = delete;

  // Loads the shell, then watches for the tray host.
  void Start();
  // The session ends: the options window closes for it.
  void EndSession();
  // Ended from outside (a signal): every window of ours closes, as each gets
  // the close request.
  void EndFromOutside(CloseReason reason);

  Shell& App() { return shell_; }
  QtOptionsWindow& Window() { return window_; }
  QtTray& Tray() { return tray_; }
  QtInfoDialog& InfoView() { return infoView_; }
  const Pictures& Pics() const { return pictures_; }

 private:
  struct LinuxAdapters;
  void WireViews();

  Pictures pictures_;
  std::unique_ptr<LinuxAdapters> own_;  // the program's; none over given ports
  UiPort& ui_;
  PlatformPorts platform_;
  QtTray tray_{
      [this](NativeHandle icon) { return pictures_.ImageListIcon(static_cast<int>(icon)); }};
  QtInfoDialog infoView_{pictures_};
  Shell shell_{WithViews(platform_, ui_, tray_, infoView_)};
  QtOptionsWindow window_{shell_, pictures_};
  // Before the shell's load: the tray's menu must be there when the icon is shown.
  TrayReach trayReach_{shell_.Form1, [this] { return shell_.MainWindowOpen(); }, window_,
                       [this] { return window_.UserClosing(); }, tray_};
  // The program's only: says once when no echo can be sent at all.
  std::unique_ptr<NoEchoNotice> noEchoNotice_;
};

}  // namespace stayvo
