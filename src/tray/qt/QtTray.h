#pragma once
// The tray icon over QSystemTrayIcon. Works with XEmbed tray hosts and with
// StatusNotifierItem hosts over D-Bus alike; Qt picks the one that is there
// and docks the icon later when a host comes up after the program.
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

#include "tray/TrayPort.h"

namespace stayvo {

// The mouse message the Windows shell would forward for an activation;
// 0 for activations that have none.
std::intptr_t MouseMessageFor(QSystemTrayIcon::ActivationReason reason);

class QtTray : public TrayPort {
 public:
  using IconLookup = std::function<QIcon(NativeHandle)>;
  using WindowProcedure =
      std::function<std::intptr_t(NativeHandle, std::uint32_t, std::uintptr_t, std::intptr_t)>;

  explicit QtTray(IconLookup icons) : icons_(std::move(icons)) {}
  ~QtTray() override;
  // Where the hooked window's messages go (the shell's window procedure).
  void SetWindowProcedure(WindowProcedure procedure) { procedure_ = std::move(procedure); }

  bool ShellNotifyIcon(std::uint32_t message, const NotifyIconRecord& record) override;
  NativeHandle InstallTrayWindowProc(NativeHandle window) override;
  void RestoreWindowProc(NativeHandle window, NativeHandle previous) override;
  // Qt keeps no window procedure to pass other messages on to.
  std::intptr_t CallWindowProc(NativeHandle, NativeHandle, std::uint32_t, std::uintptr_t,
                               std::intptr_t) override {
    return 0;
  }

  // A menu of one entry for StatusNotifier hosts, set before the icon is
  // shown: several of them show only an item's own menu on a right click and
  // never ask an item without one (Xfce, GNOME's AppIndicator extension,
  // LXQt, waybar). Its opening and its entry count as the right click.
  void OfferMenu(const QString& entry);
  // On an XEmbed tray Qt would pop the menu up beside the window the right
  // click already shows: take it away there.
  void WithdrawMenu();

  QSystemTrayIcon& Icon() { return icon_; }

 private:
  void Deliver(std::intptr_t mouseMessage);

  IconLookup icons_;
  WindowProcedure procedure_;
  QSystemTrayIcon icon_;
  QMetaObject::Connection hook_;
  NativeHandle hookedWindow_ = 0;
  bool hooked_ = false;
  std::unique_ptr<QMenu> menu_;
  // The shell sends the record's callback message with the icon's ID.
  std::uint32_t callbackMessage_ = kTrayCallbackMessage;
  std::uint32_t id_ = 0;
};

}  // namespace stayvo
