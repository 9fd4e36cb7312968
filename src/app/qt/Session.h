#pragma once
// The desktop session's requests. A save request, a checkpoint or a cancelled
// log-out leave the program running: there is nothing to save (the interval
// is written when it is chosen). Only the session's end ends it.
#include <QGuiApplication>
#include <functional>

namespace stayvo {

// onSessionEnd runs once when the session manager ends the session: Qt turns
// the manager's "die" into the application's quit event, and onSessionEnd
// runs before Qt's own handling of it asks the windows to close (as the
// user's close, which the window would only hide). The program's autostart
// entry starts it at log-in, so the manager is told not to restart it as
// well.
void FollowSession(QGuiApplication& app, std::function<void()> onSessionEnd);

}  // namespace stayvo
