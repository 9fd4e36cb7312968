/*
 * Builds and wires the Linux program. When the program owns its adapters, a private aggregate of
 * Linux adapters supplies the platform ports, the Qt UI port and the probe worker. Otherwise,
 * given ports stand in for them. In both cases the shell's events from the tray and info views are
 * routed to the shell. Only the program's own adapters get their probe worker stopped on
 * destruction.
 */
#include "app/qt/QtProgram.h"

#include <QApplication>

#include "app/qt/QtUi.h"
#include "info/linux/XdgOpenShell.h"
#include "probe/linux/LinuxNetwork.h"
#include "settings/linux/ProfileFile.h"
#include "settings/linux/XdgRegistry.h"
#include "ui/DiscardedStatus.h"
#include "ui/qt/QtScreen.h"
#include "util/linux/LinuxFileSystem.h"
#include "util/linux/LinuxSystem.h"

namespace stayvo {

struct QtProgram::LinuxAdapters {
  // pictures must already exist here; QtProgram declares pictures_ before own_, so it does.
  LinuxAdapters(const Pictures& pictures, QApplication& app)
      : ui(pictures),
        // The probe's end is queued back to the GUI thread.
        probeWorker([&app, this] {
          // This runs on the worker thread and only posts to app's event loop, so DeliverDone runs
          // on the GUI thread.
          QMetaObject::invokeMethod(&app, [this] { probeWorker.DeliverDone(); },
                                    Qt::QueuedConnection);
        }) {}

  // The ports refer to these members, so the adapters must outlive whoever holds the ports;
  // network goes in both as the interface and as the shared owner.
  PlatformPorts Platform() {
    return {*network, status, profile, registry, files, system, shell, &probeWorker, network};
  }

  QtUi ui;
  // Shared with the lookup helpers, which may outlive the program's objects.
  std::shared_ptr<LinuxNetwork> network = std::make_shared<LinuxNetwork>();
  DiscardedStatus status;
  ProfileFile profile;
  XdgRegistry registry;
  LinuxFileSystem files;
  LinuxSystem system{QtScreenMetrics};
  XdgOpenShell shell;
  ProbeWorkerThread probeWorker;
};

// ui_ and platform_ read own_, which works because own_ is declared, and so built, before them.
QtProgram::QtProgram(QApplication& app)
    : own_(std::make_unique<LinuxAdapters>(pictures_, app)),
      ui_(own_->ui),
      platform_(own_->Platform()) {
  own_->ui.SetMainWindow(&window_);
  own_->ui.SetTickHandler([this] { shell_.OnTickTimer(); });
  // Only this constructor makes the notice, since it needs the Linux network's echo helper path.
  noEchoNotice_ = std::make_unique<NoEchoNotice>(shell_.DoPinkChk, own_->network->EchoHelperPath());
  WireViews();
}

// Over given ports own_ stays null: there is no notice and no worker to stop.
QtProgram::QtProgram(UiPort& ui, const PlatformPorts& platform) : ui_(ui), platform_(platform) {
  WireViews();
}

// The views' events go to the shell.
void QtProgram::WireViews() {
  tray_.SetWindowProcedure(shell_.WindowProcedure());
  infoView_.SetHandlers(shell_.InfoDialogHandlers());
}

// The worker is stopped before any member is destroyed.
QtProgram::~QtProgram() {
  if (own_) own_->probeWorker.Stop();
}

void QtProgram::Start() {
  shell_.Load();
  trayReach_.Start();
}

// Nothing to close when neither the options window nor the info dialog is up.
void QtProgram::EndSession() {
  if (shell_.MainWindowOpen() || shell_.Info().Loaded()) EndFromOutside(CloseReason::SessionEnd);
}

// The options window goes first, then the info dialog's close box is pressed on the user's behalf
// if it is loaded.
void QtProgram::EndFromOutside(CloseReason reason) {
  window_.CloseFor(reason);
  if (shell_.Info().Loaded()) shell_.OnInfoCloseBox();
}

}  // namespace stayvo
