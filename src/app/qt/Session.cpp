/*
 * Ties the application to the desktop session. Each save or commit request only tells the manager
 * not to restart the program. The end callback is wrapped to run at most once, from whichever
 * comes first: the application's quit event or aboutToQuit.
 */
#include "app/qt/Session.h"

#include <QEvent>
#include <QSessionManager>
#include <memory>
#include <utility>

namespace stayvo {

namespace {

// Sees the application's quit event before the application handles it.
class QuitWatcher : public QObject {
 public:
  QuitWatcher(QObject* parent, std::function<void()> onQuit)
      : QObject(parent), onQuit_(std::move(onQuit)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only the application's own quit event counts; the event is always passed on.
    if (watched == parent() && event->type() == QEvent::Quit) onQuit_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onQuit_;
};

}  // namespace

void FollowSession(QGuiApplication& app, std::function<void()> onSessionEnd) {
  const auto noRestart = [](QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartNever);
  };
  // Direct, so the hint is set inside the emitting call while the manager passed in is valid.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, noRestart,
                   Qt::DirectConnection);
  QObject::connect(&app, &QGuiApplication::saveStateRequest, &app, noRestart,
                   Qt::DirectConnection);
  auto once = std::make_shared<std::function<void()>>(std::move(onSessionEnd));
  const auto endOnce = [once] {
    // The function is moved out before it runs, so a second trigger, even one from inside it,
    // finds null and does nothing.
    if (*once) std::exchange(*once, nullptr)();
  };
  // Parented to app, which owns and deletes the watcher.
  app.installEventFilter(new QuitWatcher(&app, endOnce));
  // Any other way the event loop ends.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, endOnce);
}

}  // namespace stayvo
