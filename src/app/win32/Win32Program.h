#pragma once
// The Windows program's composition root: the adapters, the shell and the
// Win32 views, built and wired in this one place. The program builds it
// over the Win32 adapters, the window tests over in-memory ones.
#include <memory>

#include "app/PlatformPorts.h"
#include "app/Shell.h"
#include "app/win32/Win32OptionsWindow.h"
#include "app/win32/Win32Ui.h"
#include "info/win32/Win32InfoDialog.h"
#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

class Win32Program {
 public:
  // The program: the Win32 adapters, probes on a worker thread whose end
  // comes back through a wakeup window.
  explicit Win32Program(HINSTANCE instance);
  // Over the given ports. The tray's hook sends the hooked window's
  // messages to App().OnWindowMessage.
  Win32Program(HINSTANCE instance, TrayPort& tray, const PlatformPorts& platform);
  // Destroys the owner window, and with it every window of the program.
  ~Win32Program();
  Win32Program(const Win32Program&) = delete;
  Win32Program& operator=(const Win32Program&) = delete;

  // False when the options window could not be made.
  bool Created() const { return window_.Handle() != nullptr; }
  void Start() { shell_.Load(); }
  // Keyboard navigation in both windows: true when the message was theirs.
  bool TakesDialogMessage(MSG& message);

  Shell& App() { return shell_; }
  Win32OptionsWindow& Window() { return window_; }
  Win32Ui& Ui() { return ui_; }
  Win32InfoDialog& InfoView() { return info_; }
  HWND Owner() const { return owner_; }

 private:
  struct Win32Adapters;
  Win32Program(HINSTANCE instance, std::unique_ptr<Win32Adapters> own);
  static HWND CreateOwner(HINSTANCE instance);
  static Win32InfoDialog::Art LoadArt(HINSTANCE instance);
  void WireViews();

  HINSTANCE instance_;
  std::unique_ptr<Win32Adapters> own_;  // the program's; none over given ports
  TrayPort& tray_;
  PlatformPorts platform_;
  // Owner of both windows, never shown: owned windows stay out of the task bar.
  HWND owner_ = CreateOwner(instance_);
  Win32InfoDialog info_{instance_, owner_, LoadArt(instance_)};
  Win32OptionsWindow window_{instance_, owner_};
  Win32Ui ui_{window_};
  Shell shell_{WithViews(platform_, ui_, tray_, info_)};
};

}  // namespace stayvo::win32
