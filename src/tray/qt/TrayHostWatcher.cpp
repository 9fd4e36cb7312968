/*
 * Finds the tray kind Qt docked the icon with and reports host arrivals and departures of that
 * kind to a callback, keeping the latest state for Present. StatusNotifier hosts are followed
 * through owner changes of the watcher name on the session bus; XEmbed trays through
 * XEmbedTrayWatcher.
 */
#include "tray/qt/TrayHostWatcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace stayvo {

namespace {
constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
}

TrayKind TrayKindInUse() {
  // Qt exports a StatusNotifierItem over a bus connection of its own, named
  // after the item ("org.kde.StatusNotifierItem-<pid>-<n>", n counting the
  // tray icons Qt made, its own probes included).
  for (int n = 1; n <= 16; ++n) {
    // Tries n from 1 to 16 and takes the first connection that exists and has the item object
    // registered; when none has, the icon went to an XEmbed tray.
    const QDBusConnection connection(
        QString("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(n));
    if (connection.isConnected() && connection.objectRegisteredAt("/StatusNotifierItem")) {
      return TrayKind::StatusNotifier;
    }
  }
  return TrayKind::XEmbed;
}

TrayHostWatcher::TrayHostWatcher(TrayKind kind, std::function<void(bool)> onChange)
    : onChange_(std::move(onChange)) {
  if (kind == TrayKind::StatusNotifier) {
    WatchStatusNotifier();
  } else {
    xembed_ = std::make_unique<XEmbedTrayWatcher>([this](bool present) { Report(present); });
    present_ = xembed_->Present();
  }
}

void TrayHostWatcher::WatchStatusNotifier() {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  busWatcher_ = std::make_unique<QDBusServiceWatcher>(
      kWatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange);
  connect(busWatcher_.get(), &QDBusServiceWatcher::serviceRegistered, this,
          [this] { Report(true); });
  connect(busWatcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this,
          [this] { Report(false); });
  // The starting state is read after the signals are connected; a session bus without an interface
  // counts as no host.
  present_ = bus.interface() && bus.interface()->isServiceRegistered(kWatcherService).value();
}

void TrayHostWatcher::Report(bool present) {
  // Stored before the callback so Present already gives the new state inside it.
  present_ = present;
  if (onChange_) onChange_(present);
}

}  // namespace stayvo
