#pragma once
// Keeps the options window within the user's reach on every desktop: a
// one-entry menu for StatusNotifier hosts that only ever show an item's menu,
// and, while no tray host is there, the window itself shown and kept shown.
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "tray/MissingTrayGuard.h"
#include "tray/qt/QtTray.h"
#include "tray/qt/TrayHostWatcher.h"

namespace stayvo {


inline constexpr const char* kTrayMenuEntry = "Optionen";

class TrayReach : public QObject {
 public:
  // Before the shell's load: the menu must be there when the icon is shown.
  // model and windowLoaded as MissingTrayGuard takes them; window is the
  // options window that draws model, userClosing tells a close the user asked
  // for from one the program asks for.
  TrayReach(WindowModel& model, std::function<bool()> windowLoaded, QWidget& window,
            std::function<bool()> userClosing, QtTray& tray);
  // After the shell's load, once the icon has been added.
  void Start();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  std::function<bool()> userClosing_;
  QtTray& tray_;
  QTimer grace_;
  MissingTrayGuard guard_;
  std::unique_ptr<TrayHostWatcher> watcher_;
};

}  // namespace stayvo
