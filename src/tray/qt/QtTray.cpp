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
    default: return 0;
  }
}

QtTray::~QtTray() { QObject::disconnect(hook_); }

bool QtTray::ShellNotifyIcon(std::uint32_t message, const NotifyIconRecord& record) {
  if (record.uFlags & kNifMessage) callbackMessage_ = record.uCallbackMessage;
  id_ = record.uID;
  switch (message) {
    case kNimAdd:
    case kNimModify:
      if (record.uFlags & kNifIcon) icon_.setIcon(icons_(record.hIcon));
      if (record.uFlags & kNifTip) icon_.setToolTip(QString::fromStdString(record.szTip));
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
  QObject::disconnect(hook_);
  hook_ = QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_,
                           [this, window](QSystemTrayIcon::ActivationReason reason) {
                             const std::intptr_t mouse = MouseMessageFor(reason);
                             if (mouse && procedure_) procedure_(window, callbackMessage_, id_, mouse);
                           });
  return kQtDispatch;
}

void QtTray::RestoreWindowProc(NativeHandle, NativeHandle) { QObject::disconnect(hook_); }

}  // namespace stayvo
