#pragma once
// Keeps the options window within the user's reach on every desktop: a
// one-entry menu for StatusNotifier hosts that only ever show an item's menu,
// and, while no tray host is there, the window itself shown and kept shown.
#include <QObject>
#include <QTimer>
#include <memory>

#include "app/Shell.h"
#include "tray/MissingTrayGuard.h"
#include "tray/qt/QtTray.h"
#include "tray/qt/TrayHostWatcher.h"

namespace stayvo {

class QtOptionsWindow;

inline constexpr const char* kTrayMenuEntry = "Optionen";

class TrayReach : public QObject {
 public:
  // Before the shell's load: the menu must be there when the icon is shown.
  TrayReach(Shell& shell, QtOptionsWindow& window, QtTray& tray);
  // After the shell's load, once the icon has been added.
  void Start();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QtOptionsWindow& window_;
  QtTray& tray_;
  QTimer grace_;
  MissingTrayGuard guard_;
  std::unique_ptr<TrayHostWatcher> watcher_;
};

}  // namespace stayvo
