// Plays the other programs around Stayvo.exe in the end-to-end test: a task
// manager that sends a bare WM_CLOSE, a shell that loses the tray icons and
// announces its restart.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

namespace {

HWND FindOptionsWindow(int waitSeconds) {
  for (int i = 0; i <= waitSeconds * 10; ++i) {
    if (const HWND window = FindWindowW(L"StayvoOptions", nullptr)) return window;
    Sleep(100);
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stayvo_poke wait|close|drop-icon|shell-restarted\n");
    return 2;
  }
  const char* command = argv[1];
  const HWND window = FindOptionsWindow(std::strcmp(command, "wait") == 0 ? 20 : 2);
  if (window == nullptr) {
    std::fprintf(stderr, "no Stayvo window\n");
    return 1;
  }
  if (std::strcmp(command, "wait") == 0) return 0;
  if (std::strcmp(command, "close") == 0) return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
  if (std::strcmp(command, "drop-icon") == 0) {
    NOTIFYICONDATAA icon{};
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = window;
    icon.uID = 0;
    return Shell_NotifyIconA(NIM_DELETE, &icon) ? 0 : 1;
  }
  if (std::strcmp(command, "shell-restarted") == 0) {
    const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return SendNotifyMessageA(HWND_BROADCAST, message, 0, 0) ? 0 : 1;
  }
  std::fprintf(stderr, "unknown command %s\n", command);
  return 2;
}
