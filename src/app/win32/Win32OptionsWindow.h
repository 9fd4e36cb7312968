#pragma once
// The options window Form1 in plain user32 and common controls. It draws the
// core's control models and reports the user's actions to them; Win32Ui
// gives the shell its handle, icons, close and tick timer.
#include <array>
#include <cstdint>

#include "ui/ControlLayout.h"
#include "app/Shell.h"
#include "ui/UiPort.h"
#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

class Win32OptionsWindow {
 public:
  // owner is an invisible window that keeps Form1 out of the task bar.
  Win32OptionsWindow(HINSTANCE instance, HWND owner);
  Win32OptionsWindow(const Win32OptionsWindow&) = delete;
  Win32OptionsWindow& operator=(const Win32OptionsWindow&) = delete;

  // Creates the window hidden, with its controls and its icons.
  void Create();
  // Connects the window to the shell's models and events. Before Load.
  void Bind(Shell& shell);
  // Null once the window is destroyed.
  HWND Handle() const { return window_; }

  // Runs the close request; every reason but the user's own destroys the window.
  void CloseFor(CloseReason reason);
  // The small icon of an image list picture (1 to 3); null for any other.
  HICON SmallIcon(int picture) const;
  // The shell's single-shot tick timer, a timer of this window.
  void ArmTickTimer(std::uint32_t delayMs);
  void StopTickTimer();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);
  void CreateControls();
  void CreateFromLayout(const ControlSpec& spec);
  void UpdateClock();
  void DrawWindow();
  void DrawCheckBox(HWND control, const CheckBox& model);
  void DrawIntervalList();

  HINSTANCE instance_;
  HWND owner_;
  Shell* shell_ = nullptr;
  HWND window_ = nullptr;
  HWND doPinkChk_ = nullptr;
  HWND autoStartChk_ = nullptr;
  HWND intervalList_ = nullptr;
  HWND statusBar_ = nullptr;
  HWND logo_ = nullptr;
  HWND banner_ = nullptr;
  HWND toolTips_ = nullptr;
  HFONT font_ = nullptr;
  HCURSOR logoPointer_ = nullptr;
  // Image list pictures 1 to 3 in the large and the small size.
  std::array<HICON, 4> largeIcons_{};
  std::array<HICON, 4> smallIcons_{};
  bool shownBefore_ = false;
};

}  // namespace stayvo::win32
