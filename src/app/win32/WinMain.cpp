// Stayvo.exe: the Win32 front end over the portable core.
#include "app/win32/Win32Program.h"
#include "util/win32/Win32Api.h"
// After <windows.h>, which Win32Api.h brings in.
#include <commctrl.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX commonControls{sizeof(commonControls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&commonControls);

  stayvo::win32::Win32Program program(instance);
  if (!program.Created()) return 1;
  program.Start();

  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (program.TakesDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
