// Plays the other programs around Stayvo.exe in the end-to-end test: a task
// manager that sends a bare WM_CLOSE, a shell that loses the tray icons and
// announces its restart, a session that ends, a user who clicks a control
// and whose clicks must be answered while a probe waits, a registry viewer,
// and the program that the shell starts for a help page.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/win32/ResourceIds.h"
#include "info/win32/InfoDialogIds.h"

namespace {

// The options window's controls, by their identifiers.
constexpr int kHelpButtonId = IDC_BTN_HELP;
constexpr int kIntervalListId = IDC_INTERVALLIST;
constexpr int kAutoStartChkId = IDC_AUTOSTARTCHK;
constexpr int kInfoButtonId = IDC_BTN_INFO;
// The info dialog's buttons: update search, e-mail, close.
constexpr int kInfoDialogButtonIds[] = {IDC_INFO_BTN_UPDATE, IDC_INFO_BTN_MAIL,
                                        IDC_INFO_BTN_CLOSE};
constexpr int kInfoTextId = IDC_INFO_TEXT;

// The Run value's data as stored (UTF-16LE with its NUL) on standard output.
int PrintRunValue() {
  DWORD size = 0;
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  if (RegGetValueW(HKEY_CURRENT_USER, key, L"Stayvo", RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS) {
    std::fprintf(stderr, "no Run value\n");
    return 1;
  }
  std::vector<BYTE> data(size);
  RegGetValueW(HKEY_CURRENT_USER, key, L"Stayvo", RRF_RT_REG_SZ, nullptr, data.data(), &size);
  _setmode(_fileno(stdout), _O_BINARY);
  std::fwrite(data.data(), 1, size, stdout);
  return 0;
}

// Started by the shell as the handler of a page: "opened RECORD PAGE" writes
// PAGE, as UTF-16LE, to the file RECORD.
int RecordOpenedPage() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count != 4) return 2;
  const HANDLE record =
      CreateFileW(args[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (record == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(record, args[3], static_cast<DWORD>(wcslen(args[3]) * sizeof(wchar_t)), &written,
            nullptr);
  CloseHandle(record);
  return 0;
}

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

// The screen's pixels inside a window's client area, as 0x00RRGGBB.
std::vector<DWORD> ClientPixels(HWND window, int width, int height) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const HDC screen = GetDC(nullptr);
  const HDC canvas = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(canvas, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previous = SelectObject(canvas, bitmap);
  BitBlt(canvas, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  std::vector<DWORD> pixels(static_cast<const DWORD*>(bits),
                            static_cast<const DWORD*>(bits) + width * height);
  SelectObject(canvas, previous);
  DeleteObject(bitmap);
  DeleteDC(canvas);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Opens the info dialog as the info button does, takes the focus (and its
// dotted rectangle) off the buttons and looks at each button on the screen:
// inside its frame (2 pixels) the text must show, and its ink must keep off
// the outermost row and column there, where a line that does not fit is cut.
int CheckInfoButtons(HWND options) {
  const HWND infoButton = GetDlgItem(options, kInfoButtonId);
  if (infoButton == nullptr || !PostMessageW(infoButton, BM_CLICK, 0, 0)) return 1;
  HWND dialog = nullptr;
  for (int i = 0; i < 100 && dialog == nullptr; ++i) {
    dialog = FindWindowW(L"StayvoInfo", nullptr);
    if (dialog == nullptr || !IsWindowVisible(dialog)) dialog = nullptr, Sleep(100);
  }
  if (dialog == nullptr) {
    std::fprintf(stderr, "the info dialog did not open\n");
    return 1;
  }
  SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Sleep(1000);
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kInfoTextId)),
               TRUE);
  Sleep(500);
  constexpr int kInset = 2;
  int failures = 0;
  for (const int id : kInfoDialogButtonIds) {
    const HWND button = GetDlgItem(dialog, id);
    wchar_t text[256] = {};
    GetWindowTextW(button, text, 256);
    for (wchar_t* c = text; *c; ++c) {
      if (*c == L'\r' || *c == L'\n') *c = L'|';
    }
    RECT client{};
    GetClientRect(button, &client);
    const int width = client.right, height = client.bottom;
    const std::vector<DWORD> pixels = ClientPixels(button, width, height);
    int inkTop = height, inkBottom = -1, inkLeft = width, inkRight = -1;
    for (int y = kInset; y < height - kInset; ++y) {
      for (int x = kInset; x < width - kInset; ++x) {
        const DWORD pixel = pixels[y * width + x];
        const int light = ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff);
        if (light >= 3 * 96) continue;
        if (y < inkTop) inkTop = y;
        if (y > inkBottom) inkBottom = y;
        if (x < inkLeft) inkLeft = x;
        if (x > inkRight) inkRight = x;
      }
    }
    const bool shown = inkBottom >= 0;
    const bool whole = shown && inkTop > kInset && inkBottom < height - kInset - 1 &&
                       inkLeft > kInset && inkRight < width - kInset - 1;
    std::printf("%s: \"%ls\" in %dx%d pixels: ink in rows %d-%d, columns %d-%d\n",
                whole ? "fits" : "CUT", text, width, height,
                inkTop, inkBottom, inkLeft, inkRight);
    if (!whole) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: stayvo_poke wait|close|drop-icon|shell-restarted|click-autostart|"
                 "click-help|select-interval N|run-value|opened RECORD PAGE|responsive|"
                 "end-session|info-buttons\n");
    return 2;
  }
  const char* command = argv[1];
  if (std::strcmp(command, "run-value") == 0) return PrintRunValue();
  if (std::strcmp(command, "opened") == 0) return RecordOpenedPage();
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
  if (std::strcmp(command, "info-buttons") == 0) return CheckInfoButtons(window);
  if (std::strcmp(command, "click-autostart") == 0 || std::strcmp(command, "click-help") == 0) {
    const int id = std::strcmp(command, "click-help") == 0 ? kHelpButtonId : kAutoStartChkId;
    const HWND control = GetDlgItem(window, id);
    if (control == nullptr) return 1;
    // Posted: the help button may show a message box, which would hold us.
    return PostMessageW(control, BM_CLICK, 0, 0) ? 0 : 1;
  }
  if (std::strcmp(command, "select-interval") == 0 && argc == 3) {
    // As a user's choice in the list: the selection, then its notification.
    const HWND list = GetDlgItem(window, kIntervalListId);
    if (list == nullptr) return 1;
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(std::atoi(argv[2])), 0);
    return PostMessageW(window, WM_COMMAND, MAKEWPARAM(kIntervalListId, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(list))
               ? 0
               : 1;
  }
  std::fprintf(stderr, "unknown command %s\n", command);
  return 2;
}
