/*
 * Builds notify-icon records for the hooked window, sends them through TrayPort, and routes that
 * window's messages: tray callbacks become handler calls, all others go to the procedure the hook
 * replaced. HookWindow has to come before NotifyIconAdd, as each record carries hookedWindow_.
 */
#include "tray/NotifyIcon.h"

#include "util/Utf8.h"

namespace stayvo {

NotifyIconRecord NotifyIcon::MakeRecord(NativeHandle window, std::uint32_t id, NativeHandle icon,
                                        const std::string& tip) {
  NotifyIconRecord record;
  record.cbSize = kNotifyIconRecordSize;
  record.hWnd = window;
  record.uID = id;
  record.uFlags = kNotifyIconFlags;
  record.uCallbackMessage = kTrayCallbackMessage;
  record.hIcon = icon;
  // The tip is cut to kNotifyIconTipCharacters before it reaches the platform.
  record.szTip = FirstCharacters(tip, kNotifyIconTipCharacters);
  return record;
}

void NotifyIcon::NotifyIconSend(std::uint32_t message, std::uint32_t id, NativeHandle icon,
                                const std::string& tip) {
  tray_.ShellNotifyIcon(message, MakeRecord(hookedWindow_, id, icon, tip));
}

void NotifyIcon::NotifyIconAdd(std::uint32_t id, NativeHandle icon, const std::string& tip) {
  NotifyIconSend(kNimAdd, id, icon, tip);
}

void NotifyIcon::NotifyIconModify(std::uint32_t id, NativeHandle icon, const std::string& tip) {
  NotifyIconSend(kNimModify, id, icon, tip);
}

// Deleting needs only the window and ID, so the icon is 0 and the tip empty.
void NotifyIcon::NotifyIconDelete(std::uint32_t id) { NotifyIconSend(kNimDelete, id, 0, ""); }

void NotifyIcon::HookWindow(NativeHandle window) {
  hookedWindow_ = window;
  // The replaced procedure is kept both for RestoreWindowProc and for forwarding every other
  // message.
  prevWindowProc_ = tray_.InstallTrayWindowProc(window);
}

void NotifyIcon::UnhookWindow() { tray_.RestoreWindowProc(hookedWindow_, prevWindowProc_); }

std::intptr_t NotifyIcon::TrayWindowProc(NativeHandle window, std::uint32_t message,
                                         std::uintptr_t wParam, std::intptr_t lParam) {
  if (message != kTrayCallbackMessage) {
    return tray_.CallWindowProc(prevWindowProc_, window, message, wParam, lParam);
  }
  // The callback carries the icon ID in wParam and the mouse message in lParam; moves and
  // button-ups fall to default and are dropped, still answered with 0.
  const auto id = static_cast<std::uint32_t>(wParam);
  switch (lParam) {
    case kWmLButtonDown: handlers_.OnTrayLeftClick(id); break;
    case kWmLButtonDblClk: handlers_.OnTrayLeftDoubleClick(id); break;
    case kWmRButtonDown: handlers_.OnTrayRightClick(id); break;
    case kWmRButtonDblClk: handlers_.OnTrayRightDoubleClick(id); break;
    default: break;
  }
  return 0;
}

}  // namespace stayvo
