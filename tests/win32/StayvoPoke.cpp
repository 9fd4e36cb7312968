// Plays the other programs around Stayvo.exe in the end-to-end test: a task
// manager that sends a bare WM_CLOSE, a shell that loses the tray icons and
// announces its restart, a user who clicks a control, a registry viewer, and
// the program that the shell starts for a help page.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The options window's controls, by their identifiers.
constexpr int kHelpButtonId = 110;
constexpr int kIntervalListId = 121;
constexpr int kAutoStartChkId = 122;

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: stayvo_poke wait|close|drop-icon|shell-restarted|click-autostart|"
                 "click-help|select-interval N|run-value|opened RECORD PAGE\n");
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
