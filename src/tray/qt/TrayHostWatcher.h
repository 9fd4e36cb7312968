#pragma once
// Tells when a tray host comes and goes, without polling. Qt docks the icon
// with one kind of host for the whole run: a StatusNotifier host on D-Bus
// when one is registered at start, else an XEmbed tray on X11. Each kind is
// watched by its own announcement: the owner of the StatusNotifierWatcher
// name on the session bus, the owner of the X11 tray selection
// (tray/x11/XEmbedTrayWatcher).
#include <QDBusServiceWatcher>
#include <QObject>
#include <functional>
#include <memory>

#include "tray/x11/XEmbedTrayWatcher.h"

namespace stayvo {

enum class TrayKind { StatusNotifier, XEmbed };

// The kind Qt docked this process's icon with. Call after the icon is shown.
TrayKind TrayKindInUse();

class TrayHostWatcher : public QObject {
 public:
  TrayHostWatcher(TrayKind kind, std::function<void(bool present)> onChange);

  bool Present() const { return present_; }

 private:
  void WatchStatusNotifier();
  void Report(bool present);

  std::function<void(bool)> onChange_;
  bool present_ = false;
  std::unique_ptr<QDBusServiceWatcher> busWatcher_;
  std::unique_ptr<XEmbedTrayWatcher> xembed_;
};

}  // namespace stayvo
