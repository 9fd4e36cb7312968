// Plays the other programs around Stayvo.exe in the end-to-end test: a task
// manager that sends a bare WM_CLOSE, a shell that loses the tray icons and
// announces its restart, a session that ends, and a user whose clicks must
// be answered while a probe waits.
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

// Sends the window a message every 20 ms for the given time and prints the
// longest it took to be answered. Fails when one took 250 ms or more: an
// echo's wait is 500 ms, so a probe on the GUI thread cannot pass.
int CheckResponsive(HWND window, int seconds) {
  LARGE_INTEGER frequency, begin, sent, answered;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&begin);
  double longestMs = 0;
  int messages = 0;
  for (;;) {
    QueryPerformanceCounter(&sent);
    if (sent.QuadPart - begin.QuadPart > seconds * frequency.QuadPart) break;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) {
      std::fprintf(stderr, "the window did not answer within 5 s\n");
      return 1;
    }
    QueryPerformanceCounter(&answered);
    const double ms = 1000.0 * static_cast<double>(answered.QuadPart - sent.QuadPart) /
                      static_cast<double>(frequency.QuadPart);
    if (ms > longestMs) longestMs = ms;
    ++messages;
    Sleep(20);
  }
  std::printf("%d messages, longest answer %.1f ms\n", messages, longestMs);
  return longestMs < 250.0 ? 0 : 1;
}

// The session ends: asked, then told, as Windows does at log-off.
int EndSession(HWND window) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000,
                           &result) ||
      result == FALSE) {
    return 1;
  }
  SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &result);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: stayvo_poke wait|close|drop-icon|shell-restarted|responsive|end-session\n");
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
  if (std::strcmp(command, "responsive") == 0) return CheckResponsive(window, 3);
  if (std::strcmp(command, "end-session") == 0) return EndSession(window);
  std::fprintf(stderr, "unknown command %s\n", command);
  return 2;
}
