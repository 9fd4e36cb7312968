// Stayvo on Linux: the Qt front end over the portable shell.
#include <malloc.h>
#include <signal.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Shell.h"
#include "ui/qt/Accessibility.h"
#include "app/qt/QtOptionsWindow.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/QtScreen.h"
#include "app/qt/QtUi.h"
#include "app/qt/Session.h"
#include "app/qt/TrayReach.h"
#include "app/qt/Signals.h"
#include "app/qt/Style.h"
#include "ui/DiscardedStatus.h"
#include "ui/qt/X11Window.h"
#include "info/linux/XdgOpenShell.h"
#include "info/qt/QtInfoDialog.h"
#include "probe/linux/LinuxNetwork.h"
#include "settings/linux/ProfileFile.h"
#include "settings/linux/XdgRegistry.h"
#include "tray/qt/QtTray.h"
#include "util/Platform.h"
#include "util/linux/LinuxFileSystem.h"
#include "util/linux/LinuxSystem.h"

int main(int argc, char* argv[]) {
  using namespace stayvo;

  // Qt aborts with a long trace when it finds no display; say it in one line.
  std::string problem;
  if (!ChooseDisplay(problem)) {
    std::fprintf(stderr, "%s: %s\n", kProductName, problem.c_str());
    return 1;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(kProductName);
  QApplication::setDesktopFileName("stayvo");
  // The program lives in the tray; closing windows does not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  UseFixedMetricsStyle();
  InstallAccessibility();

  Pictures pictures;
  QtUi ui(pictures);
  // Shared with the lookup helpers, which may outlive main().
  const auto network = std::make_shared<LinuxNetwork>();
  DiscardedStatus status;
  ProfileFile profile;
  XdgRegistry registry;
  LinuxFileSystem files;
  LinuxSystem system(QtScreenMetrics);
  XdgOpenShell shellOpen;
  QtTray tray([&pictures](NativeHandle icon) {
    return pictures.ImageListIcon(static_cast<int>(icon));
  });
  QtInfoDialog infoView(pictures);

  // Probes run on a worker thread; their end is queued back to this one.
  ProbeWorkerThread* worker = nullptr;
  ProbeWorkerThread probeWorker([&app, &worker] {
    QMetaObject::invokeMethod(&app, [&worker] { worker->DeliverDone(); }, Qt::QueuedConnection);
  });
  worker = &probeWorker;

  Shell shell(Ports{ui, *network, status, profile, registry, files, system, shellOpen, tray,
                    infoView, &probeWorker, network});
  QtOptionsWindow window(shell, pictures);
  ui.SetMainWindow(&window);
  tray.SetWindowProcedure(shell.WindowProcedure());
  infoView.SetHandlers(shell.InfoDialogHandlers());

  // Ended from outside (session end, a signal): every window of ours closes,
  // as each gets the close request.
  auto endFromOutside = [&](CloseReason reason) {
    window.CloseFor(reason);
    if (shell.Info().Loaded()) shell.OnInfoCloseBox();
  };
  FollowSession(app, [&] {
    if (shell.MainWindowOpen() || shell.Info().Loaded()) endFromOutside(CloseReason::SessionEnd);
  });
  SignalWatcher signalWatcher({SIGTERM, SIGINT, SIGHUP},
                              [&](int) { endFromOutside(CloseReason::TaskManager); });

  ui.SetTickHandler([&shell] { shell.OnTickTimer(); });
  TrayReach trayReach(shell, window, tray);
  shell.Load();
  trayReach.Start();

  // Start-up's temporary memory goes back to the system: the program then
  // idles for months.
  QTimer::singleShot(0, &app, [] { malloc_trim(0); });

  const int exitCode = app.exec();
  probeWorker.Stop();
  return exitCode;
}
