#include "tray/qt/TrayReach.h"

#include <QEvent>
#include <QWidget>
#include <utility>

namespace stayvo {

TrayReach::TrayReach(WindowModel& model, std::function<bool()> windowLoaded, QWidget& window,
                     std::function<bool()> userClosing, QtTray& tray)
    : window_(window),
      userClosing_(std::move(userClosing)),
      tray_(tray),
      guard_(model,
             {[this](int milliseconds) { grace_.start(milliseconds); }, [this] { grace_.stop(); }},
             std::move(windowLoaded)) {
  grace_.setSingleShot(true);
  connect(&grace_, &QTimer::timeout, this, [this] { guard_.GraceOver(); });
  window_.installEventFilter(this);
  tray_.OfferMenu(kTrayMenuEntry);
}

void TrayReach::Start() {
  const TrayKind kind = TrayKindInUse();
  if (kind != TrayKind::StatusNotifier) tray_.WithdrawMenu();
  watcher_ = std::make_unique<TrayHostWatcher>(kind, [this](bool present) {
    guard_.HostPresent(present);
  });
  guard_.HostPresent(watcher_->Present());
}

// The user's close (the close box, Alt+F4, a Wayland compositor's close):
// while no tray host is there it is refused, as the window is the only way
// back in. Closes the program asks for with a reason go through.
bool TrayReach::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Close && userClosing_() &&
      guard_.KeepsWindowShown()) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace stayvo
