// A session client that cancels every log-out it is asked to save for, as a
// program with unsaved work does when its user presses "Cancel": it asks the
// manager for interaction and ends it with "cancel shutdown". Other save
// requests it answers at once. It prints what it did, one line each.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool running = true;

void Say(const char* what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
}

void Interact(SmcConn conn, SmPointer) {
  SmcInteractDone(conn, True);
  SmcSaveYourselfDone(conn, True);
  Say("cancelled");
}

void SaveYourself(SmcConn conn, SmPointer, int, Bool shutdown, int interactStyle, Bool) {
  if (shutdown && interactStyle != SmInteractStyleNone &&
      SmcInteractRequest(conn, SmDialogNormal, Interact, nullptr)) {
    return;
  }
  SmcSaveYourselfDone(conn, True);
}

void Die(SmcConn, SmPointer) {
  Say("die");
  running = false;
}

void Nothing(SmcConn, SmPointer) {}

void ShutdownCancelled(SmcConn, SmPointer) { Say("shutdown cancelled"); }

// The properties a manager requires of every client; never restarted.
void SetProperties(SmcConn conn) {
  static char program[] = "logout_canceller";
  static char user[] = "test";
  char never = SmRestartNever;
  SmPropValue programValue{sizeof program - 1, program};
  SmPropValue userValue{sizeof user - 1, user};
  SmPropValue hintValue{1, &never};
  SmProp programProp{const_cast<char*>(SmProgram), const_cast<char*>(SmARRAY8), 1, &programValue};
  SmProp cloneProp{const_cast<char*>(SmCloneCommand), const_cast<char*>(SmLISTofARRAY8), 1,
                   &programValue};
  SmProp restartProp{const_cast<char*>(SmRestartCommand), const_cast<char*>(SmLISTofARRAY8), 1,
                     &programValue};
  SmProp userProp{const_cast<char*>(SmUserID), const_cast<char*>(SmARRAY8), 1, &userValue};
  SmProp hintProp{const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1,
                  &hintValue};
  SmProp* props[] = {&programProp, &cloneProp, &restartProp, &userProp, &hintProp};
  SmcSetProperties(conn, 5, props);
}

}  // namespace

int main() {
  SmcCallbacks callbacks{};
  callbacks.save_yourself.callback = SaveYourself;
  callbacks.die.callback = Die;
  callbacks.save_complete.callback = Nothing;
  callbacks.shutdown_cancelled.callback = ShutdownCancelled;
  char* clientId = nullptr;
  char error[256] = "";
  SmcConn conn = SmcOpenConnection(nullptr, nullptr, SmProtoMajor, SmProtoMinor,
                                   SmcSaveYourselfProcMask | SmcDieProcMask |
                                       SmcSaveCompleteProcMask | SmcShutdownCancelledProcMask,
                                   &callbacks, nullptr, &clientId, sizeof error, error);
  if (conn == nullptr) {
    std::fprintf(stderr, "no session manager: %s\n", error);
    return 1;
  }
  SetProperties(conn);
  std::printf("joined %s\n", clientId);
  std::fflush(stdout);
  std::free(clientId);

  IceConn ice = SmcGetIceConnection(conn);
  pollfd fd{IceConnectionNumber(ice), POLLIN, 0};
  while (running && poll(&fd, 1, -1) > 0) {
    if (IceProcessMessages(ice, nullptr, nullptr) != IceProcessMessagesSuccess) break;
  }
  SmcCloseConnection(conn, 0, nullptr);
  return running ? 1 : 0;
}
