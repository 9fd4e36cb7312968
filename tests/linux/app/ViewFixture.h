#pragma once
// The real shell over in-memory ports, with the Qt views bound to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "Fakes.h"
#include "app/qt/QtOptionsWindow.h"
#include "ui/qt/Pictures.h"
#include "info/qt/QtInfoDialog.h"
#include "tray/qt/QtTray.h"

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
  ViewFixture() {
    // Wired as main() wires the program.
    tray.SetWindowProcedure(app.WindowProcedure());
    infoView.SetHandlers(app.InfoDialogHandlers());
    window = std::make_unique<QtOptionsWindow>(app, pictures);
    ui.window = window.get();
  }
  ~ViewFixture() {
    ui.window = nullptr;
    window.reset();
  }

  // Loads and shows the window as a right click on the tray icon does.
  void LoadAndShow() {
    app.Load();
    app.OnTrayRightClick(kTrayIconId);
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowExposed(window.get())) ADD_FAILURE() << "window not exposed";
  }

  template <typename T = QWidget>
  T* Control(const char* name) const {
    return window->findChild<T*>(name);
  }

  Pictures pictures;
  EventLog log;
  WindowUi ui{log};
  FakeNetwork network{log};
  RecordingSink sink;
  FakeProfile profile{log};
  FakeRegistry registry{log};
  FakeFiles files{log};
  FakeSystem system{log};
  FakeShell shell;
  QtTray tray{[this](NativeHandle icon) { return pictures.ImageListIcon(static_cast<int>(icon)); }};
  QtInfoDialog infoView{pictures};
  Shell app{Ports{ui, network, sink, profile, registry, files, system, shell, tray, infoView}};
  std::unique_ptr<QtOptionsWindow> window;
};

}  // namespace stayvo::testing
