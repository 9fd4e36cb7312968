#include "app/qt/Session.h"

#include <QSessionManager>

namespace stayvo {

void FollowSession(QGuiApplication& app, std::function<void()> onSessionEnd) {
  const auto noRestart = [](QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartNever);
  };
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, noRestart,
                   Qt::DirectConnection);
  QObject::connect(&app, &QGuiApplication::saveStateRequest, &app, noRestart,
                   Qt::DirectConnection);
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, std::move(onSessionEnd));
}

}  // namespace stayvo
