#pragma once
// Without a tray host the icon cannot be seen, and the options window with
// its exit button is the only way into the program. So when no host has been
// there for a short grace period (a panel starting after the program, a panel
// restarting), the window is shown and kept shown until a host comes up;
// from then on it behaves as usual again (its close box hides it).
#include <functional>

#include "ui/Controls.h"

namespace stayvo {

class MissingTrayGuard {
 public:
  static constexpr int kGraceMilliseconds = 5000;

  // The platform's one-shot timer: start (re-arms it) and stop.
  struct Timer {
    std::function<void(int milliseconds)> start;
    std::function<void()> stop;
  };

  // windowLoaded tells whether the window still exists: once it is unloaded
  // (the exit button), nothing shows it again.
  MissingTrayGuard(WindowModel& window, Timer timer, std::function<bool()> windowLoaded);
  MissingTrayGuard(const MissingTrayGuard&) = delete;
  MissingTrayGuard& operator=(const MissingTrayGuard&) = delete;

  // Whether a tray host is there now; first called once the icon was added.
  void HostPresent(bool present);
  // The grace period ran out.
  void GraceOver();
  // While true the user's close command on the window is refused.
  bool KeepsWindowShown() const { return holding_; }

 private:
  void OnWindowChanged();

  WindowModel& window_;
  Timer timer_;
  std::function<bool()> windowLoaded_;
  bool known_ = false;
  bool present_ = false;
  bool holding_ = false;
};

}  // namespace stayvo
