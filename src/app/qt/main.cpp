// Stayvo on Linux: the Qt front end over the portable shell.
#include <malloc.h>
#include <signal.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "app/qt/QtProgram.h"
#include "app/qt/Session.h"
#include "app/qt/Signals.h"
#include "app/qt/Style.h"
#include "ui/qt/Accessibility.h"
#include "ui/qt/X11Window.h"
#include "util/Platform.h"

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

  QtProgram program(app);
  FollowSession(app, [&program] { program.EndSession(); });
  SignalWatcher signalWatcher({SIGTERM, SIGINT, SIGHUP}, [&program](int) {
    program.EndFromOutside(CloseReason::TaskManager);
  });
  program.Start();

  // Start-up's temporary memory goes back to the system: the program then
  // idles for months.
  QTimer::singleShot(0, &app, [] { malloc_trim(0); });

  return app.exec();
}
