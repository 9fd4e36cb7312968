/*
 * Makes the options window the way in while no tray host is there: HostPresent arms or stops the
 * grace timer, GraceOver starts holding the window shown, and each window change re-shows it while
 * held.
 */
#include "tray/MissingTrayGuard.h"

namespace stayvo {

MissingTrayGuard::MissingTrayGuard(WindowModel& window, Timer timer,
                                   std::function<bool()> windowLoaded)
    : window_(window), timer_(std::move(timer)), windowLoaded_(std::move(windowLoaded)) {
  window_.changed.Subscribe([this] { OnWindowChanged(); });
}

void MissingTrayGuard::HostPresent(bool present) {
  // Repeating the current state neither re-arms nor stops the timer; known_ lets the first report
  // through whatever it says.
  if (known_ && present == present_) return;
  known_ = true;
  present_ = present;
  if (present) {
    timer_.stop();
    holding_ = false;
  } else {
    timer_.start(kGraceMilliseconds);
  }
}

void MissingTrayGuard::GraceOver() {
  if (present_ || !windowLoaded_()) return;
  holding_ = true;
  window_.Show();
}

// Hidden by anything while no host is there (the hide button): shown again.
void MissingTrayGuard::OnWindowChanged() {
  if (holding_ && !window_.Visible() && windowLoaded_()) window_.Show();
}

}  // namespace stayvo
