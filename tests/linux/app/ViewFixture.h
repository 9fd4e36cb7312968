#pragma once
// The program's composition root over in-memory adapters: the real shell
// with the Qt views bound to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "Fakes.h"
#include "app/qt/QtProgram.h"

namespace stayvo::testing {

// Unloading the main window goes through the window's close, as in the program.
class WindowUi : public FakeUi {
 public:
  using FakeUi::FakeUi;
  void UnloadMainWindow() override {
    FakeUi::UnloadMainWindow();
    if (window) window->CloseFor(CloseReason::ProgramClose);
  }
  // As in the program: the icon handle is the picture's number.
  NativeHandle ImageListIcon(int picture) override { return static_cast<NativeHandle>(picture); }
  QtOptionsWindow* window = nullptr;
};

struct ViewFixture {
  ViewFixture() { ui.window = window; }
  ~ViewFixture() { ui.window = nullptr; }

  // Loads and shows the window as a right click on the tray icon does.
  void LoadAndShow() {
    app.Load();
    app.OnTrayRightClick(kTrayIconId);
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowExposed(window)) ADD_FAILURE() << "window not exposed";
  }

  template <typename T = QWidget>
  T* Control(const char* name) const {
    return window->findChild<T*>(name);
  }

  EventLog log;
  WindowUi ui{log};
  FakeNetwork network{log};
  RecordingSink sink;
  FakeProfile profile{log};
  FakeRegistry registry{log};
  FakeFiles files{log};
  FakeSystem system{log};
  FakeShell shell;
  QtProgram program{ui, {network, sink, profile, registry, files, system, shell}};
  const Pictures& pictures = program.Pics();
  QtTray& tray = program.Tray();
  QtInfoDialog& infoView = program.InfoView();
  Shell& app = program.App();
  QtOptionsWindow* window = &program.Window();
};

}  // namespace stayvo::testing
