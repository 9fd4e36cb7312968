#pragma once
#include <cstdint>
#include <string>

#include "ui/NativeHandle.h"

namespace stayvo {

inline constexpr std::uint32_t kNimAdd = 0;
inline constexpr std::uint32_t kNimModify = 1;
inline constexpr std::uint32_t kNimDelete = 2;
inline constexpr std::uint32_t kNifMessage = 1;
inline constexpr std::uint32_t kNifIcon = 2;
inline constexpr std::uint32_t kNifTip = 4;
inline constexpr std::uint32_t kTrayCallbackMessage = 1024;  // WM_USER
inline constexpr std::uint32_t kWmMouseMove = 512;
inline constexpr std::uint32_t kWmLButtonDown = 513;
inline constexpr std::uint32_t kWmLButtonUp = 514;
inline constexpr std::uint32_t kWmLButtonDblClk = 515;
inline constexpr std::uint32_t kWmRButtonDown = 516;
inline constexpr std::uint32_t kWmRButtonUp = 517;
inline constexpr std::uint32_t kWmRButtonDblClk = 518;

// NOTIFYICONDATA in its first form (88 bytes on 32-bit Windows). The tip is
// kept as text (at most 63 characters); the Windows adapter converts it to the
// 8-bit code page when it fills the real record.
struct NotifyIconRecord {
  std::uint32_t cbSize = 0;
  NativeHandle hWnd = 0;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  NativeHandle hIcon = 0;
  std::string szTip;
};

// The shell's notification-area call and the window-procedure hook.
class TrayPort {
 public:
  virtual ~TrayPort() = default;
  // Shell_NotifyIconA with a NIM code and the record.
  virtual bool ShellNotifyIcon(std::uint32_t message, const NotifyIconRecord& record) = 0;
  // SetWindowLongA(window, GWL_WNDPROC, <the tray window procedure>): returns
  // the procedure it replaced. From then on the window's messages go to the
  // core's TrayWindowProc.
  virtual NativeHandle InstallTrayWindowProc(NativeHandle window) = 0;
  // SetWindowLongA(window, GWL_WNDPROC, previous).
  virtual void RestoreWindowProc(NativeHandle window, NativeHandle previous) = 0;
  // CallWindowProcA.
  virtual std::intptr_t CallWindowProc(NativeHandle previous, NativeHandle window,
                                       std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam) = 0;
};

}  // namespace stayvo
