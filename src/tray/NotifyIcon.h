#pragma once
// The tray icon and the hook through which its mouse messages arrive.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tray/TrayPort.h"

namespace stayvo {

inline constexpr std::uint32_t kNotifyIconRecordSize = 88;
inline constexpr std::size_t kNotifyIconTipCharacters = 63;
inline constexpr std::uint32_t kNotifyIconFlags = kNifMessage | kNifIcon | kNifTip;

// The handlers the hook calls (the icon ID is passed on and ignored).
class TrayHandlers {
 public:
  virtual ~TrayHandlers() = default;
  virtual void OnTrayLeftClick(std::uint32_t id) = 0;
  virtual void OnTrayRightClick(std::uint32_t id) = 0;
  virtual void OnTrayLeftDoubleClick(std::uint32_t) {}
  virtual void OnTrayRightDoubleClick(std::uint32_t) {}
};

class NotifyIcon {
 public:
  NotifyIcon(TrayPort& tray, TrayHandlers& handlers) : tray_(tray), handlers_(handlers) {}

  void NotifyIconAdd(std::uint32_t id, NativeHandle icon, const std::string& tip);
  void NotifyIconModify(std::uint32_t id, NativeHandle icon, const std::string& tip);
  void NotifyIconDelete(std::uint32_t id);
  void NotifyIconSend(std::uint32_t message, std::uint32_t id, NativeHandle icon,
                      const std::string& tip);

  void HookWindow(NativeHandle window);
  void UnhookWindow();
  std::intptr_t TrayWindowProc(NativeHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam);

  // The record as the last call filled it.
  static NotifyIconRecord MakeRecord(NativeHandle window, std::uint32_t id, NativeHandle icon,
                                     const std::string& tip);
  NativeHandle HookedWindow() const { return hookedWindow_; }

 private:
  TrayPort& tray_;
  TrayHandlers& handlers_;
  NativeHandle hookedWindow_ = 0;
  NativeHandle prevWindowProc_ = 0;
};

}  // namespace stayvo
