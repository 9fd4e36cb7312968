/*
 * Lets other threads hand work to the GUI thread. A message-only window, created on the
 * constructing thread, receives a private posted message and calls onWake for it.
 */
#include "app/win32/GuiThreadWakeup.h"

#include <utility>

namespace stayvo::win32 {

namespace {

// In the application's private range, so no system message collides with it.
constexpr UINT kWakeMessage = WM_APP + 1;
constexpr wchar_t kClassName[] = L"StayvoGuiThreadWakeup";

}  // namespace

GuiThreadWakeup::GuiThreadWakeup(HINSTANCE instance, std::function<void()> onWake)
    : onWake_(std::move(onWake)) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  RegisterClassW(&windowClass);
  // HWND_MESSAGE: the window is never shown and gets no broadcast messages.
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                            nullptr);
  // Until this pointer is stored, Procedure finds no object and ignores the wake message.
  if (window_ != nullptr) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

GuiThreadWakeup::~GuiThreadWakeup() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void GuiThreadWakeup::Wake() {
  // Posted, not sent, so the caller never waits for the GUI thread.
  if (window_ != nullptr) PostMessageW(window_, kWakeMessage, 0, 0);
}

LRESULT CALLBACK GuiThreadWakeup::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == kWakeMessage) {
    // The object comes back from the window's user data.
    auto* self = reinterpret_cast<GuiThreadWakeup*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && self->onWake_) self->onWake_();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace stayvo::win32
