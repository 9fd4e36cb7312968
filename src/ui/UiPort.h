#pragma once
#include "ui/NativeHandle.h"
#include "util/SystemPorts.h"

namespace stayvo {

// The image list's pictures, numbered from 1.
inline constexpr int kWindowIconPicture = 1;
inline constexpr int kTrayOnPicture = 2;
inline constexpr int kTrayOffPicture = 3;

// Why the main window is asked to close.
enum class CloseReason {
  UserClose = 0,     // close box, system menu, Alt+F4
  ProgramClose = 1,  // the program unloads its own window (exit button)
  SessionEnd = 2,    // shutdown or log-off
  TaskManager = 3,   // ended from outside (a task manager, a signal)
};

// What the core asks of the toolkit beyond its control models.
class UiPort : public MessageBoxPort {
 public:
  // Native handle of the main window, for the tray record and the hook.
  virtual NativeHandle MainWindowHandle() = 0;
  // Icon handle of a picture of the image list (numbered from 1).
  virtual NativeHandle ImageListIcon(int picture) = 0;
  // Starts the main window's close request with CloseReason::ProgramClose.
  virtual void UnloadMainWindow() = 0;
  // No window of the program is open any more: end the event loop.
  virtual void Quit() = 0;
  // The main window's tick timer, single-shot: OnTickTimer after delayMs.
  // Arming again replaces the earlier time.
  virtual void ArmTickTimer(std::uint32_t delayMs) = 0;
  virtual void StopTickTimer() = 0;
};

}  // namespace stayvo
