/*
 * Implements TrayPort over the ANSI shell and window functions. A module-wide pointer to the last
 * constructed Win32Tray lets the hook procedure, a plain function, reach the object; Dispatch
 * re-adds the last shown icon when the shell announces a new taskbar, then hands every message to
 * the core's handler. Records become NOTIFYICONDATAA with the tip in the ANSI code page, cut on a
 * character boundary.
 */
#include "tray/win32/Win32Tray.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "util/win32/AnsiText.h"
#include "util/win32/Win32Api.h"
// shellapi.h is left out by WIN32_LEAN_AND_MEAN.
#include <shellapi.h>

namespace stayvo::win32 {

namespace {

// The record size must equal the first structure form and the tip must be its last 64 bytes, so
// copying kNotifyIconDataSize bytes takes the whole record.
static_assert(NOTIFYICONDATAA_V1_SIZE == kNotifyIconDataSize);
static_assert(offsetof(NOTIFYICONDATAA, szTip) + 64 == kNotifyIconDataSize);

Win32Tray* activeTray = nullptr;

NOTIFYICONDATAA MakeNotifyIconData(const NotifyIconRecord& record) {
  NOTIFYICONDATAA data;
  // Zeroed so the tip is always NUL-terminated and unused bytes are 0.
  std::memset(&data, 0, sizeof(data));
  data.cbSize = record.cbSize;
  data.hWnd = reinterpret_cast<HWND>(record.hWnd);
  data.uID = record.uID;
  data.uFlags = record.uFlags;
  data.uCallbackMessage = record.uCallbackMessage;
  data.hIcon = reinterpret_cast<HICON>(record.hIcon);
  const std::string tip = Utf8ToAnsi(record.szTip);
  std::size_t length = 0;
  constexpr std::size_t kTipRoom = sizeof(data.szTip) - 1;
  // Counts a DBCS lead byte as two bytes and stops before a character would pass 63 bytes, so no
  // double-byte character is split: 62 single bytes then a lead byte stops at 62.
  while (length < tip.size()) {
    const std::size_t width = IsDBCSLeadByte(static_cast<BYTE>(tip[length])) ? 2 : 1;
    if (length + width > kTipRoom) break;
    length += width;
  }
  // The min covers a lead byte at the very end, whose width of two would run past the string.
  std::memcpy(data.szTip, tip.data(), std::min(length, tip.size()));
  return data;
}

LRESULT CALLBACK TrayHookProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // With no tray object alive, messages get the default procedure.
  if (activeTray == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return activeTray->Dispatch(reinterpret_cast<NativeHandle>(window), message, wParam, lParam);
}

}  // namespace

std::array<std::uint8_t, kNotifyIconDataSize> NotifyIconDataBytes(const NotifyIconRecord& record) {
  const NOTIFYICONDATAA data = MakeNotifyIconData(record);
  std::array<std::uint8_t, kNotifyIconDataSize> bytes{};
  std::memcpy(bytes.data(), &data, bytes.size());
  return bytes;
}

Win32Tray::Win32Tray(MessageHandler onMessage)
    : onMessage_(std::move(onMessage)), taskbarCreated_(RegisterWindowMessageA("TaskbarCreated")) {
  // Each new tray replaces the earlier one as the hook's target.
  activeTray = this;
}

Win32Tray::~Win32Tray() {
  if (activeTray == this) activeTray = nullptr;
}

bool Win32Tray::ShellNotifyIcon(std::uint32_t message, const NotifyIconRecord& record) {
  NOTIFYICONDATAA data = MakeNotifyIconData(record);
  // The shown record is kept for a re-add after a shell restart; a delete forgets it.
  if (message == NIM_DELETE) {
    shownIcon_.reset();
  } else {
    shownIcon_ = record;
  }
  return Shell_NotifyIconA(message, &data) != FALSE;
}

void Win32Tray::RestoreIconAfterShellRestart() {
  if (!shownIcon_) return;
  NOTIFYICONDATAA data = MakeNotifyIconData(*shownIcon_);
  Shell_NotifyIconA(NIM_ADD, &data);
}

std::intptr_t Win32Tray::Dispatch(NativeHandle window, std::uint32_t message,
                                  std::uintptr_t wParam, std::intptr_t lParam) {
  // RegisterWindowMessageA gives 0 on failure, and the second test keeps message 0 from matching
  // then.
  if (message == taskbarCreated_ && message != 0) RestoreIconAfterShellRestart();
  return onMessage_(window, message, wParam, lParam);
}

NativeHandle Win32Tray::InstallTrayWindowProc(NativeHandle window) {
  const auto procedure = reinterpret_cast<LONG>(&TrayHookProcedure);
  // The previous procedure goes through ULONG so its 32 bits are kept without sign extension.
  return static_cast<NativeHandle>(static_cast<ULONG>(
      SetWindowLongA(reinterpret_cast<HWND>(window), GWL_WNDPROC, procedure)));
}

void Win32Tray::RestoreWindowProc(NativeHandle window, NativeHandle previous) {
  SetWindowLongA(reinterpret_cast<HWND>(window), GWL_WNDPROC, static_cast<LONG>(previous));
}

std::intptr_t Win32Tray::CallWindowProc(NativeHandle previous, NativeHandle window,
                                        std::uint32_t message, std::uintptr_t wParam,
                                        std::intptr_t lParam) {
  return CallWindowProcA(reinterpret_cast<WNDPROC>(previous), reinterpret_cast<HWND>(window),
                         message, wParam, lParam);
}

}  // namespace stayvo::win32
