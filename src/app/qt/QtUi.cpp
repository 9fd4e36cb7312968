#include "app/qt/QtUi.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/qt/QtOptionsWindow.h"
#include "util/Platform.h"

namespace stayvo {

QtUi::QtUi(const Pictures& pictures) : pictures_(pictures) {
  tick_.setSingleShot(true);
  // Fired on time, never early: a timer that fires early only re-arms.
  tick_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick_, &QTimer::timeout, [this] {
    if (tickHandler_) tickHandler_();
  });
}

void QtUi::ShowMessage(const std::string& text, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Exclamation ? QMessageBox::Warning
                                                   : QMessageBox::Information,
                  kProductName, QString::fromStdString(text), QMessageBox::Ok);
  box.setWindowIcon(pictures_.ImageListIcon(kWindowIconPicture));
  box.exec();
}

NativeHandle QtUi::MainWindowHandle() {
  // Only the tray record names it; any stable non-zero value would do.
  const auto id = window_ ? static_cast<NativeHandle>(window_->winId()) : 0;
  return id ? id : 1;
}

void QtUi::UnloadMainWindow() {
  if (window_) window_->CloseFor(CloseReason::ProgramClose);
}

void QtUi::Quit() {
  // Leave the handler that asked first; the loop ends right after.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

}  // namespace stayvo
