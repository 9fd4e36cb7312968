/*
 * Plays the shell's part over QSystemTrayIcon: ShellNotifyIcon applies a record's fields to the Qt
 * icon, InstallTrayWindowProc connects the icon's activation signal, and Deliver turns activations
 * into the callback call the core's window procedure expects. The callback message and icon ID
 * come from the last record sent. Nothing is delivered until a procedure is set and a window is
 * hooked.
 */
#include "tray/qt/QtTray.h"

namespace stayvo {

namespace {
// Stands for "Qt's own dispatch" where Windows returns the previous procedure.
constexpr NativeHandle kQtDispatch = 1;
}  // namespace

std::intptr_t MouseMessageFor(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger: return kWmLButtonDown;  // comes on the press
    case QSystemTrayIcon::DoubleClick: return kWmLButtonDblClk;
    case QSystemTrayIcon::Context: return kWmRButtonDown;
    // Middle clicks and unknown reasons give 0, which Deliver drops.
    default: return 0;
  }
}

QtTray::~QtTray() { QObject::disconnect(hook_); }

bool QtTray::ShellNotifyIcon(std::uint32_t message, const NotifyIconRecord& record) {
  // The callback message changes only when the record flags it; the ID is taken from every record,
  // delete included.
  if (record.uFlags & kNifMessage) callbackMessage_ = record.uCallbackMessage;
  id_ = record.uID;
  switch (message) {
    case kNimAdd:
    case kNimModify:
      if (record.uFlags & kNifIcon) icon_.setIcon(icons_(record.hIcon));
      if (record.uFlags & kNifTip) icon_.setToolTip(QString::fromStdString(record.szTip));
      // Only an add shows the icon; a modify updates it where it is.
      if (message == kNimAdd) icon_.show();
      return true;
    case kNimDelete:
      icon_.hide();
      return true;
    default:
      return false;
  }
}

NativeHandle QtTray::InstallTrayWindowProc(NativeHandle window) {
  // Dropping the earlier connection first keeps a second hook from delivering each activation
  // twice.
  QObject::disconnect(hook_);
  hookedWindow_ = window;
  hooked_ = true;
  hook_ = QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_,
                           [this](QSystemTrayIcon::ActivationReason reason) {
                             Deliver(MouseMessageFor(reason));
                           });
  return kQtDispatch;
}

void QtTray::RestoreWindowProc(NativeHandle, NativeHandle) {
  QObject::disconnect(hook_);
  hooked_ = false;
}

void QtTray::Deliver(std::intptr_t mouseMessage) {
  if (hooked_ && mouseMessage && procedure_) {
    procedure_(hookedWindow_, callbackMessage_, id_, mouseMessage);
  }
}

void QtTray::OfferMenu(const QString& entry) {
  menu_ = std::make_unique<QMenu>();
  QAction* options = menu_->addAction(entry);
  // Both opening the menu and choosing its entry arrive as a right button press.
  QObject::connect(menu_.get(), &QMenu::aboutToShow, menu_.get(),
                   [this] { Deliver(kWmRButtonDown); });
  QObject::connect(options, &QAction::triggered, menu_.get(), [this] { Deliver(kWmRButtonDown); });
  icon_.setContextMenu(menu_.get());
}

void QtTray::WithdrawMenu() {
  icon_.setContextMenu(nullptr);
  menu_.reset();
}

}  // namespace stayvo
