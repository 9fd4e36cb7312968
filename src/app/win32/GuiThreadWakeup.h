#pragma once
// Brings the end of a probe from the worker back to the GUI thread: a
// message-only window whose messages every message loop of the thread
// dispatches, message boxes' included.
#include <functional>

#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

class GuiThreadWakeup {
 public:
  GuiThreadWakeup(HINSTANCE instance, std::function<void()> onWake);
  ~GuiThreadWakeup();
  GuiThreadWakeup(const GuiThreadWakeup&) = delete;
  GuiThreadWakeup& operator=(const GuiThreadWakeup&) = delete;

  // From any thread: the GUI thread calls onWake soon after.
  void Wake();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void()> onWake_;
  HWND window_ = nullptr;
};

}  // namespace stayvo::win32
