/*
 * Implements the UI port on user32: most calls forward to the options window held by reference,
 * and the rest are plain message-box and message-loop calls.
 */
#include "app/win32/Win32Ui.h"

#include "util/Platform.h"
#include "util/win32/AnsiText.h"

namespace stayvo::win32 {

void Win32Ui::ShowMessage(const std::string& text, MessageIcon icon) {
  // The icon's enum value is ORed in unchanged, so it acts as the MB_ icon flag.
  MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(kProductName).c_str(),
              MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | static_cast<UINT>(icon));
}

NativeHandle Win32Ui::MainWindowHandle() {
  return reinterpret_cast<NativeHandle>(window_.Handle());
}

NativeHandle Win32Ui::ImageListIcon(int picture) {
  return reinterpret_cast<NativeHandle>(window_.SmallIcon(picture));
}

void Win32Ui::UnloadMainWindow() { window_.CloseFor(CloseReason::ProgramClose); }

// Posts WM_QUIT with code 0, which ends WinMain's GetMessageW loop.
void Win32Ui::Quit() { PostQuitMessage(0); }

}  // namespace stayvo::win32
