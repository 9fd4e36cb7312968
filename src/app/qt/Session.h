#pragma once
// The desktop session's requests. A save request, a checkpoint or a cancelled
// log-out leave the program running: there is nothing to save (the interval
// is written when it is chosen). Only the session's end ends it.
#include <QGuiApplication>
#include <functional>

namespace stayvo {

// onSessionEnd runs once when the session manager ends the session (Qt quits
// its event loop on the manager's "die"). The program's autostart entry
// starts it at log-in, so the manager is told not to restart it as well.
void FollowSession(QGuiApplication& app, std::function<void()> onSessionEnd);

}  // namespace stayvo
