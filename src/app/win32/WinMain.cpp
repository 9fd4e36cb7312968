// Stayvo.exe: the Win32 front end over the portable core.
#include "app/Shell.h"
#include "app/win32/GuiThreadWakeup.h"
#include "app/win32/Win32OptionsWindow.h"
#include "app/win32/ResourceIds.h"
#include "info/win32/Win32InfoDialog.h"
#include "info/win32/Win32Shell.h"
#include "probe/win32/Win32Network.h"
#include "settings/win32/Win32Settings.h"
#include "tray/win32/Win32Tray.h"
#include "ui/DiscardedStatus.h"
#include "ui/win32/ViewKit.h"
#include "util/win32/Win32Api.h"
#include "util/win32/Win32System.h"
// After <windows.h>, which Win32Api.h brings in.
#include <commctrl.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  using namespace stayvo;
  using namespace stayvo::win32;

  // Registers the bar and standard control classes before any window creates such controls.
  INITCOMMONCONTROLSEX commonControls{sizeof(commonControls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&commonControls);

  // Owner of both windows, never shown: owned windows stay out of the task bar.
  const HWND owner = CreateWindowExW(0, L"STATIC", L"Stayvo", WS_POPUP, 0, 0, 0, 0, nullptr,
                                     nullptr, instance, nullptr);

  // Shared with the lookup helpers, which may outlive this function.
  const auto network = std::make_shared<Win32Network>();
  DiscardedStatus status;
  Win32Profile profile;
  Win32Registry registry;
  Win32FileSystem files;
  Win32System system(Win32ScreenMetrics);
  Win32Shell shellPort;
  Shell* shell = nullptr;
  // The lambda captures shell by reference, so it sees the Shell assigned below once app exists.
  Win32Tray tray([&shell](NativeHandle window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam) {
    return shell->OnWindowMessage(window, message, wParam, lParam);
  });
  const auto programIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_STAYVO), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  const auto logoPointer = static_cast<HCURSOR>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDC_LOGO_POINTER), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  Win32InfoDialog info(instance, owner, {programIcon, logoPointer, IDR_LOGO});
  Win32OptionsWindow options(instance, owner);
  options.Create();
  // Without the options window nothing can drive the program, so it exits with 1 before the worker
  // thread or the Shell exist.
  if (options.Handle() == nullptr) return 1;

  // Probes run on a worker thread; their end comes back through the wakeup.
  ProbeWorkerThread* worker = nullptr;
  // Wakeup and worker refer to each other. The wakeup's callback reads worker through a pointer
  // that is filled in once probeWorker exists, and the worker signals the GUI thread through
  // wakeup.Wake().
  GuiThreadWakeup wakeup(instance, [&worker] { worker->DeliverDone(); });
  ProbeWorkerThread probeWorker([&wakeup] { wakeup.Wake(); });
  worker = &probeWorker;

  // network goes in twice: by reference as the network port, and as the shared pointer the lookup
  // helpers keep.
  Shell app(Ports{options, *network, status, profile, registry, files, system, shellPort, tray,
                  info, &probeWorker, network});
  shell = &app;
  info.SetHandlers(app.InfoDialogHandlers());
  options.Bind(app);
  app.Load();

  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // IsDialogMessageW gives each modeless window its Tab and mnemonic keys; a message it consumed
    // must not be translated or dispatched again.
    if (options.Handle() != nullptr && IsDialogMessageW(options.Handle(), &message)) continue;
    if (info.Handle() != nullptr && IsDialogMessageW(info.Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Stops the worker while wakeup still exists, since its completion callback calls wakeup.Wake().
  probeWorker.Stop();
  DestroyWindow(owner);
  // WM_QUIT's wParam is the code given to PostQuitMessage.
  return static_cast<int>(message.wParam);
}
