#pragma once
// The Windows program's composition root: the adapters, the shell and the
// Win32 views, built and wired in this one place. The program builds it
// over the Win32 adapters, the window tests over in-memory ones.
#include <memory>

#include "app/Shell.h"
#include "app/win32/Win32OptionsWindow.h"
#include "app/win32/Win32Ui.h"
#include "info/win32/Win32InfoDialog.h"
#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

class Win32Program {
 public:
  // What the shell reaches the system through, besides the views made here.
  struct Adapters {
    NetworkPort& network;
    StatusSink& status;
    ProfilePort& profile;
    RegistryPort& registry;
    FileSystemPort& files;
    SystemPort& system;
    ShellPort& shell;
    TrayPort& tray;
    // Where probes run; none: on the calling thread.
    ProbeWorkerPort* probeWorker = nullptr;
  };

  // The program: the Win32 adapters, probes on a worker thread whose end
  // comes back through a wakeup window.
  explicit Win32Program(HINSTANCE instance);
  // Over the given adapters. Their tray hook sends the hooked window's
  // messages to App().OnWindowMessage.
  Win32Program(HINSTANCE instance, const Adapters& adapters);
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
  Win32Program(HINSTANCE instance, std::unique_ptr<Win32Adapters> own, const Adapters* given);

  std::unique_ptr<Win32Adapters> own_;  // the program's; none over given adapters
  Adapters adapters_;
  // Owner of both windows, never shown: owned windows stay out of the task bar.
  HWND owner_;
  Win32InfoDialog info_;
  Win32OptionsWindow window_;
  Win32Ui ui_{window_};
  Shell shell_{Ports{ui_, adapters_.network, adapters_.status, adapters_.profile, adapters_.registry,
                     adapters_.files, adapters_.system, adapters_.shell, adapters_.tray, info_,
                     adapters_.probeWorker}};
};

}  // namespace stayvo::win32
