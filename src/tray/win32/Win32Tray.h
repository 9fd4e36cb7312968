#pragma once
// Shell_NotifyIconA with the 88-byte record, and the window-procedure hook
// through which the icon's mouse messages reach the core.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "tray/NotifyIcon.h"
#include "tray/TrayPort.h"

namespace stayvo::win32 {

inline constexpr std::size_t kNotifyIconDataSize = kNotifyIconRecordSize;

// NOTIFYICONDATAA in its first form, as it goes to the shell: the tip in the
// ANSI code page, at most 63 bytes and never ending in half a character.
std::array<std::uint8_t, kNotifyIconDataSize> NotifyIconDataBytes(const NotifyIconRecord& record);

class Win32Tray : public TrayPort {
 public:
  // Every message of the hooked window goes to onMessage, which answers it.
  using MessageHandler =
      std::function<std::intptr_t(NativeHandle, std::uint32_t, std::uintptr_t, std::intptr_t)>;

  // A window procedure carries no context, so there is one tray per process.
  explicit Win32Tray(MessageHandler onMessage);
  ~Win32Tray() override;
  Win32Tray(const Win32Tray&) = delete;
  Win32Tray& operator=(const Win32Tray&) = delete;

  bool ShellNotifyIcon(std::uint32_t message, const NotifyIconRecord& record) override;
  NativeHandle InstallTrayWindowProc(NativeHandle window) override;
  void RestoreWindowProc(NativeHandle window, NativeHandle previous) override;
  std::intptr_t CallWindowProc(NativeHandle previous, NativeHandle window, std::uint32_t message,
                               std::uintptr_t wParam, std::intptr_t lParam) override;

  // What the installed window procedure does with each message.
  std::intptr_t Dispatch(NativeHandle window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam);

 private:
  // A restarted shell (Explorer) has forgotten every icon: add ours again.
  void RestoreIconAfterShellRestart();

  MessageHandler onMessage_;
  std::uint32_t taskbarCreated_ = 0;
  std::optional<NotifyIconRecord> shownIcon_;
};

}  // namespace stayvo::win32
