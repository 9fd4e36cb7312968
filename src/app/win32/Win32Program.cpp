/*
 * Composes the program's Windows side. The single-argument constructor builds a Win32Adapters
 * bundle that owns every platform adapter, takes the tray and the ports from it and hands the
 * shell's window procedure to the tray hook. The other public constructor works over given ports
 * and owns nothing. Both end in WireViews, which connects the info dialog to the shell and creates
 * the options window, binding it only when it was made; the destructor stops the probe worker
 * before destroying the owner window.
 */
#include "app/win32/Win32Program.h"

#include <memory>

#include "app/win32/GuiThreadWakeup.h"
#include "app/win32/ResourceIds.h"
#include "info/win32/Win32Shell.h"
#include "probe/win32/Win32Network.h"
#include "settings/win32/Win32Settings.h"
#include "tray/win32/Win32Tray.h"
#include "ui/DiscardedStatus.h"
#include "ui/win32/ViewKit.h"
#include "util/win32/Win32System.h"

namespace stayvo::win32 {

struct Win32Program::Win32Adapters {
  // wakeup is built before probeWorker and each lambda names the other; this holds only because
  // neither callback runs during construction.
  explicit Win32Adapters(HINSTANCE instance)
      : wakeup(instance, [this] { probeWorker.DeliverDone(); }),
        probeWorker([this] { wakeup.Wake(); }) {}

  // The ports refer to this bundle's members, so they stay valid only while own_ holds it.
  PlatformPorts Platform() {
    return {*network, status, profile, registry, files, system, shell, &probeWorker, network};
  }

  // Shared with the lookup helpers, which may outlive the program's objects.
  std::shared_ptr<Win32Network> network = std::make_shared<Win32Network>();
  DiscardedStatus status;
  Win32Profile profile;
  Win32Registry registry;
  Win32FileSystem files;
  Win32System system{Win32ScreenMetrics};
  Win32Shell shell;
  // The hooked window's messages go to the shell, made after the tray.
  Win32Tray::MessageHandler toShell;
  // toShell stays empty until the program's constructor assigns the shell's window procedure.
  Win32Tray tray{[this](NativeHandle window, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam) { return toShell(window, message, wParam, lParam); }};
  // Probes run on a worker thread; their end comes back through the wakeup.
  GuiThreadWakeup wakeup;
  ProbeWorkerThread probeWorker;
};

Win32Program::Win32Program(HINSTANCE instance)
    : Win32Program(instance, std::make_unique<Win32Adapters>(instance)) {}

Win32Program::Win32Program(HINSTANCE instance, std::unique_ptr<Win32Adapters> own)
    : instance_(instance), own_(std::move(own)), tray_(own_->tray), platform_(own_->Platform()) {
  own_->toShell = shell_.WindowProcedure();
  WireViews();
}

Win32Program::Win32Program(HINSTANCE instance, TrayPort& tray, const PlatformPorts& platform)
    : instance_(instance), tray_(tray), platform_(platform) {
  WireViews();
}

HWND Win32Program::CreateOwner(HINSTANCE instance) {
  // A zero-sized popup that is never shown.
  return CreateWindowExW(0, L"STATIC", L"Stayvo", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                         nullptr);
}

Win32InfoDialog::Art Win32Program::LoadArt(HINSTANCE instance) {
  // The program icon at its default size, the logo pointer and the logo's resource id.
  return {static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_STAYVO), IMAGE_ICON, 0, 0,
                                        LR_DEFAULTSIZE)),
          static_cast<HCURSOR>(LoadImageW(instance, MAKEINTRESOURCEW(IDC_LOGO_POINTER),
                                          IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)),
          IDR_LOGO};
}

// The views' events go to the shell; the options window is made hidden.
void Win32Program::WireViews() {
  info_.SetHandlers(shell_.InfoDialogHandlers());
  window_.Create();
  // An options window that could not be made is never bound to the shell.
  if (Created()) window_.Bind(shell_);
}

Win32Program::~Win32Program() {
  // The worker is stopped before any window goes; over given ports there is none to stop.
  if (own_) own_->probeWorker.Stop();
  DestroyWindow(owner_);
}

bool Win32Program::TakesDialogMessage(MSG& message) {
  // The options window is asked first; a message it takes is not offered to the info dialog.
  if (window_.Handle() != nullptr && IsDialogMessageW(window_.Handle(), &message)) return true;
  return info_.Handle() != nullptr && IsDialogMessageW(info_.Handle(), &message);
}

}  // namespace stayvo::win32
