#pragma once
// Tells when a tray host comes and goes, without polling. Qt docks the icon
// with one kind of host for the whole run: a StatusNotifier host on D-Bus
// when one is registered at start, else an XEmbed tray on X11. Each kind is
// watched by its own announcement: the owner of the StatusNotifierWatcher
// name on the session bus, the owner of the X11 tray selection (reported by
// XFixes).
#include <QAbstractNativeEventFilter>
#include <QDBusServiceWatcher>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

namespace stayvo {

enum class TrayKind { StatusNotifier, XEmbed };

// The kind Qt docked this process's icon with. Call after the icon is shown.
TrayKind TrayKindInUse();

class TrayHostWatcher : public QObject, public QAbstractNativeEventFilter {
 public:
  TrayHostWatcher(TrayKind kind, std::function<void(bool present)> onChange);
  ~TrayHostWatcher() override;

  bool Present() const { return present_; }
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void WatchStatusNotifier();
  void WatchXEmbed();
  void Report(bool present);

  std::function<void(bool)> onChange_;
  bool present_ = false;
  std::unique_ptr<QDBusServiceWatcher> busWatcher_;
  std::uint32_t selection_ = 0;  // the X11 tray selection's atom
  std::uint8_t selectionNotify_ = 0;  // XFixes' selection event code
};

}  // namespace stayvo
