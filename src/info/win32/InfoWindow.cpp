/*
 * Draws the info dialog as a Win32 window of a registered dialog class, laid out in twips and
 * converted with the screen's dpi. Create measures the dpi, sizes the window so its client area
 * fits the layout, and creates it hidden. It then builds the buttons, label, line and logo. The
 * window procedure routes messages to the instance whose pointer came in with the create
 * parameters, and clicks, the close box and session end go out through handlers_. Destroy releases
 * the window and the GDI objects it made, so a later Create builds everything anew.
 */
#include "info/win32/InfoWindow.h"

#include <cmath>
#include <commctrl.h>

#include "info/InfoDialog.h"

#include "util/win32/AnsiText.h"
#include "util/win32/ViewKit.h"

namespace stayvo::win32 {

namespace {

constexpr wchar_t kClassName[] = L"StayvoInfo";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Button ids are this base plus the array index, matching IDC_INFO_BTN_* in InfoDialogIds.h.
constexpr int kButtonIdBase = 300;  // + index of the button array
constexpr int kLogoId = 310;
constexpr int kLabelId = 311;
constexpr int kLineId = 312;

struct TwipsRect {
  double left, top, width, height;
};

constexpr TwipsRect kLogoPlace{90, 120, 915, 6135};
constexpr TwipsRect kLabelPlace{1140, 120, 8115, 5415};
constexpr TwipsRect kLinePlace{1140, 5580, 8160, 30};
// index is the button's place in the Btn array, not its position in kButtons.
struct ButtonLayout {
  int index;
  TwipsRect place;
  const char* caption;
};
// In tab order: update search, e-mail, close.
constexpr ButtonLayout kButtons[] = {
    {1, {1140, 5700, 2655, 555}, "Auf Quorva nach neuer &Version dieser Software suchen"},
    {0, {6480, 5700, 1575, 555}, "&E-Mail an Quorva schreiben"},
    {3, {8190, 5700, 1125, 555}, "&Fenster schliessen"},
};

}  // namespace

InfoWindow::InfoWindow(HINSTANCE instance, HWND owner, Art art)
    : instance_(instance), owner_(owner), art_(art) {
  // The class is registered here, so it exists before Create uses it.
  RegisterDialogClass(instance_, kClassName, &Procedure, art_.icon);
}

LRESULT CALLBACK InfoWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE carries the this pointer passed to CreateWindowExW; it is stored in GWLP_USERDATA
  // for all later messages.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<InfoWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages reach the instance only while window_ is this window. Before CreateWindowExW returns,
  // and after Destroy clears window_, DefDlgProcW handles them.
  if (self != nullptr && self->window_ == window) return self->OnMessage(message, wParam, lParam);
  return DefDlgProcW(window, message, wParam, lParam);
}

void InfoWindow::Create() {
  if (window_ != nullptr) return;
  const HDC screen = GetDC(nullptr);
  // 1440 twips per inch over the logical dpi; 96 dpi gives 15 twips per pixel, and 120 dpi gives
  // 12.
  twipsPerPixelX_ = 1440.0 / GetDeviceCaps(screen, LOGPIXELSX);
  twipsPerPixelY_ = 1440.0 / GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);

  // OuterSize adds the frame of this style to the client size; e.g. 9390 twips at 15 per pixel is
  // a 626-pixel client width.
  const SIZE outer = OuterSize(static_cast<int>(std::lround(kInfoClientWidthTwips / twipsPerPixelX_)),
                               static_cast<int>(std::lround(kInfoClientHeightTwips / twipsPerPixelY_)),
                               kStyle, kExStyle);
  // Created hidden at 0,0 and owned by the owner window from WinMain; the core moves and shows it.
  const HWND created = CreateWindowExW(kExStyle, kClassName, L"Info", kStyle, 0, 0, outer.cx,
                                       outer.cy, owner_, nullptr, instance_, this);
  window_ = created;
  // On failure window_ stays null, so a later Create tries again.
  if (window_ == nullptr) return;
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(art_.icon));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(art_.icon));
  CreateControls();
}

void InfoWindow::CreateControls() {
  buttonFont_ = CreatePointFont(L"MS Sans Serif", 8);
  textFont_ = CreatePointFont(L"Arial", 9.75);
  auto pixels = [this](const TwipsRect& twips) {
    return PixelRect{static_cast<int>(std::lround(twips.left / twipsPerPixelX_)),
                     static_cast<int>(std::lround(twips.top / twipsPerPixelY_)),
                     static_cast<int>(std::lround(twips.width / twipsPerPixelX_)),
                     static_cast<int>(std::lround(twips.height / twipsPerPixelY_))};
  };
  // Buttons are created first and in kButtons order, because creation order is the tab order.
  // WS_GROUP on the first button begins their group, and the label's WS_GROUP ends it.
  bool first = true;
  for (const auto& button : kButtons) {
    DWORD style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE;
    if (first) style |= WS_GROUP;
    first = false;
    CreateControl(window_, L"BUTTON", button.caption, style, pixels(button.place),
                  kButtonIdBase + button.index, buttonFont_);
  }
  // SS_NOPREFIX keeps an ampersand in the info text literal instead of making it a mnemonic.
  label_ = CreateControl(window_, L"STATIC", "", WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX,
                         pixels(kLabelPlace), kLabelId, textFont_);
  PixelRect line = pixels(kLinePlace);
  // The etched line is two pixels tall, whatever height the layout gives.
  line.height = 2;
  CreateControl(window_, L"STATIC", "", WS_VISIBLE | SS_ETCHEDHORZ, line, kLineId, nullptr);
  const PixelRect logoPlace = pixels(kLogoPlace);
  logo_ = CreateControl(window_, L"STATIC", "", WS_VISIBLE | SS_BITMAP | SS_NOTIFY, logoPlace,
                        kLogoId, nullptr);
  // The bitmap is scaled to the logo's pixel box; if it does not load, the control stays empty.
  logoBitmap_ = LoadStretchedPicture(instance_, art_.logoResource, logoPlace.width, logoPlace.height);
  if (logoBitmap_ != nullptr) {
    SendMessageW(logo_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logoBitmap_));
  }
  toolTips_ = CreateToolTips(window_);
  AddToolTip(toolTips_, window_, logo_, kLogoToolTip);
}

double InfoWindow::OuterWidthTwips() {
  RECT rect{};
  GetWindowRect(window_, &rect);
  // GetWindowRect includes the frame, so this is the outer size the core centres with.
  return (rect.right - rect.left) * twipsPerPixelX_;
}

double InfoWindow::OuterHeightTwips() {
  RECT rect{};
  GetWindowRect(window_, &rect);
  return (rect.bottom - rect.top) * twipsPerPixelY_;
}

void InfoWindow::MoveTo(double leftTwips, double topTwips) {
  // Converts back with the same factors as Create; SWP_NOSIZE keeps the size, and SWP_NOACTIVATE
  // leaves focus where it is.
  SetWindowPos(window_, nullptr, static_cast<int>(std::lround(leftTwips / twipsPerPixelX_)),
               static_cast<int>(std::lround(topTwips / twipsPerPixelY_)), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void InfoWindow::SetCaption(const std::string& caption) {
  SetWindowTextW(window_, Utf8ToWide(caption).c_str());
}

void InfoWindow::SetInfoText(const std::string& text) {
  // The core breaks lines with a bare CR; WithWindowsLineBreaks converts them for the static
  // control.
  SetWindowTextW(label_, WithWindowsLineBreaks(Utf8ToWide(text)).c_str());
}

void InfoWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
}

void InfoWindow::Destroy() {
  if (window_ == nullptr) return;
  // window_ is cleared before DestroyWindow, so messages sent during destruction bypass OnMessage
  // and a reentrant Destroy returns early.
  const HWND closing = window_;
  window_ = nullptr;
  DestroyWindow(closing);
  // The fonts and bitmap are deleted only after the controls that use them are gone with the
  // window.
  if (logoBitmap_ != nullptr) DeleteObject(logoBitmap_);
  if (buttonFont_ != nullptr) DeleteObject(buttonFont_);
  if (textFont_ != nullptr) DeleteObject(textFont_);
  logoBitmap_ = nullptr;
  buttonFont_ = textFont_ = nullptr;
  label_ = logo_ = toolTips_ = nullptr;
}

LRESULT InfoWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Copied because a handler may call Destroy, which clears window_, while DefDlgProcW still needs
  // the handle.
  const HWND window = window_;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // The logo has SS_NOTIFY, so a click on it arrives as STN_CLICKED.
      if (id == kLogoId && code == STN_CLICKED) {
        if (handlers_.onLogo) handlers_.onLogo();
      } else if (code == BN_CLICKED && id >= kButtonIdBase && id <= kButtonIdBase + 3 &&
                 lParam != 0) {
        // A non-zero lParam means the click came from a control, not from a menu or accelerator.
        // The id minus the base is the array index, e.g. 301 gives 1, the update search.
        if (handlers_.onButton) handlers_.onButton(id - kButtonIdBase);
      }
      return 0;
    }
    case WM_SETCURSOR:
      // The logo pointer applies only over the logo's client area and only if it loaded; otherwise
      // default handling sets the cursor.
      if (reinterpret_cast<HWND>(wParam) == logo_ && LOWORD(lParam) == HTCLIENT &&
          art_.logoPointer != nullptr) {
        SetCursor(art_.logoPointer);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // WM_CLOSE is not passed on, so the window is destroyed only through the core's Unload.
      if (handlers_.onCloseBox) handlers_.onCloseBox();
      return 0;
    case WM_ENDSESSION:
      // The session ends: the dialog is unloaded like every other window.
      if (wParam != FALSE && handlers_.onCloseBox) handlers_.onCloseBox();
      return 0;
    default:
      break;
  }
  return DefDlgProcW(window, message, wParam, lParam);
}

}  // namespace stayvo::win32
