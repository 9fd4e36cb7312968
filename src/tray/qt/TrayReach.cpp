#include "tray/qt/TrayReach.h"

#include <QEvent>
#include <QWidget>
#include <utility>

namespace stayvo {

TrayReach::TrayReach(WindowModel& model, std::function<bool()> windowLoaded, QWidget& window,
                     QtTray& tray)
    : window_(window),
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

// The close box, Alt+F4 and the like come spontaneously; while no tray host
// is there they are refused, as the window is the only way back in.
bool TrayReach::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Close && event->spontaneous() &&
      guard_.KeepsWindowShown()) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace stayvo
