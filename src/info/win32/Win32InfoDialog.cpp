/*
 * Builds the info dialog window from kInfoLayout, turning its twips into pixels with the screen
 * metrics measured in Create. Create makes the window and then the controls: first those in the
 * tab order, then the ones that cannot take focus. Procedure hands messages to OnMessage only once
 * window_ holds the window, and OnMessage turns logo clicks, button clicks, the close box and the
 * end of the session into calls on handlers_. The size, move, text and show methods use window_
 * and label_, so they need Create first; Destroy frees the window, fonts and bitmap and clears
 * every handle so Create can run again.
 */
#include "info/win32/Win32InfoDialog.h"

#include <commctrl.h>

#include "info/InfoDialog.h"
#include "info/InfoLayout.h"
#include "info/win32/InfoDialogIds.h"
#include "util/win32/AnsiText.h"
#include "ui/Twips.h"
#include "ui/win32/ViewKit.h"
#include "ui/win32/WindowStyles.h"

namespace stayvo::win32 {

namespace {

constexpr wchar_t kClassName[] = L"StayvoInfo";

// Button ids are IDC_INFO_BTN_BASE plus the layout index; these checks keep that sum equal to the
// named ids, so index kInfoCloseButton yields IDC_INFO_BTN_CLOSE, the upper bound OnMessage tests.
static_assert(IDC_INFO_BTN_MAIL == IDC_INFO_BTN_BASE + kInfoMailButton);
static_assert(IDC_INFO_BTN_UPDATE == IDC_INFO_BTN_BASE + kInfoUpdateButton);
static_assert(IDC_INFO_BTN_CLOSE == IDC_INFO_BTN_BASE + kInfoCloseButton);
// A push button's text stays inside its 2-pixel frame and a 1-pixel margin.
constexpr int kButtonTextInset = 3;

// Buttons are numbered by their layout index; the other kinds share one id per kind, and any kind
// not listed gets 0.
int ControlId(const ControlSpec& control) {
  if (Matches(control, "Btn", control.index)) {
    return IDC_INFO_BTN_BASE + control.index;
  }
  switch (control.kind) {
    case ControlKind::kPicture: return IDC_INFO_LOGO;
    case ControlKind::kLabel: return IDC_INFO_TEXT;
    case ControlKind::kLine: return IDC_INFO_LINE;
    default: return 0;
  }
}

}  // namespace

Win32InfoDialog::Win32InfoDialog(HINSTANCE instance, HWND owner, Art art)
    : instance_(instance), owner_(owner), art_(art) {
  RegisterDialogClass(instance_, kClassName, &Procedure, art_.icon);
}

LRESULT CALLBACK Win32InfoDialog::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  auto* self = ViewOfWindow<Win32InfoDialog>(window, message, lParam);
  // window_ is set only after CreateWindowExW returns and is cleared before DestroyWindow, so
  // messages during creation and destruction go straight to DefDlgProcW.
  if (self != nullptr && self->window_ == window) return self->OnMessage(message, wParam, lParam);
  return DefDlgProcW(window, message, wParam, lParam);
}

void Win32InfoDialog::Create() {
  // A second Create while the window exists does nothing.
  if (window_ != nullptr) return;
  screen_ = Win32ScreenMetrics();
  const SIZE outer = OuterSize(TwipsToPixelsX(screen_, kInfoLayout.clientWidth),
                               TwipsToPixelsY(screen_, kInfoLayout.clientHeight), kDialogStyle,
                               kDialogExStyle);
  const HWND created = CreateWindowExW(kDialogExStyle, kClassName,
                                       Utf8ToWide(kInfoLayout.caption).c_str(), kDialogStyle, 0,
                                       0, outer.cx, outer.cy, owner_, nullptr, instance_, this);
  window_ = created;
  if (window_ == nullptr) return;
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(art_.icon));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(art_.icon));
  CreateControls();
}

void Win32InfoDialog::CreateControls() {
  buttonFont_ = CreatePointFont(L"MS Sans Serif", 8);
  toolTips_ = CreateToolTips(window_);
  // The dialog manager tabs in creation order, so the tab order comes first.
  bool first = true;
  for (const ControlRef& ref : kInfoLayout.tabOrder) {
    CreateFromLayout(*FindControl(kInfoLayout, ref), first ? WS_GROUP : 0);
    first = false;
  }
  for (const ControlSpec& control : kInfoLayout.controls) {
    // Focusable controls were already made from the tab order, so skipping them here keeps each
    // control from being created twice.
    if (!Focusable(control.kind)) CreateFromLayout(control, 0);
  }
}

void Win32InfoDialog::CreateFromLayout(const ControlSpec& spec, DWORD group) {
  const LayoutRect pixels = TwipsToPixels(screen_, spec.place);
  const PixelRect place{pixels.left, pixels.top, pixels.width, pixels.height};
  const int id = ControlId(spec);
  HWND control = nullptr;
  switch (spec.kind) {
    case ControlKind::kPushButton:
      // The caption is set afterwards, because BrokenToFit needs the button font and the width
      // left inside the frame: a 100-pixel button leaves 100 - 2 * 3 = 94 pixels for text.
      control = CreateControl(window_, L"BUTTON", "",
                              WS_VISIBLE | WS_TABSTOP | group | BS_PUSHBUTTON | BS_MULTILINE,
                              place, id, buttonFont_);
      if (control != nullptr) {
        SetWindowTextW(control, BrokenToFit(Utf8ToWide(spec.text), buttonFont_,
                                            place.width - 2 * kButtonTextInset)
                                    .c_str());
      }
      break;
    case ControlKind::kLabel:
      // A label without its own face falls back to the button font.
      if (spec.font.face != nullptr) {
        textFont_ = CreatePointFont(Utf8ToWide(spec.font.face).c_str(), spec.font.points);
      }
      label_ = control = CreateControl(window_, L"STATIC", spec.text,
                                       WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, place, id,
                                       textFont_ != nullptr ? textFont_ : buttonFont_);
      break;
    case ControlKind::kLine: {
      PixelRect line = place;
      line.height = 2;  // an etched line: dark over light
      control =
          CreateControl(window_, L"STATIC", "", WS_VISIBLE | SS_ETCHEDHORZ, line, id, nullptr);
      break;
    }
    case ControlKind::kPicture:
      logo_ = control = CreateControl(window_, L"STATIC", "", WS_VISIBLE | SS_BITMAP | SS_NOTIFY,
                                      place, id, nullptr);
      // Only the kLogo picture loads a bitmap, stretched to the control's pixel size.
      if (spec.picture == LayoutPicture::kLogo) {
        logoBitmap_ =
            LoadStretchedPicture(instance_, art_.logoResource, place.width, place.height);
      }
      if (logoBitmap_ != nullptr) {
        SendMessageW(logo_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logoBitmap_));
      }
      break;
    default:
      break;  // the options window's kinds
  }
  // An empty tooltip string adds no tooltip.
  if (control != nullptr && *spec.toolTip) AddToolTip(toolTips_, window_, control, spec.toolTip);
}

double Win32InfoDialog::OuterWidthTwips() {
  RECT rect{};
  GetWindowRect(window_, &rect);
  // Pixels times twips per pixel: a 300-pixel-wide window at 15 twips per pixel is 4500 twips.
  return (rect.right - rect.left) * screen_.twipsPerPixelX;
}

double Win32InfoDialog::OuterHeightTwips() {
  RECT rect{};
  GetWindowRect(window_, &rect);
  return (rect.bottom - rect.top) * screen_.twipsPerPixelY;
}

void Win32InfoDialog::MoveTo(double leftTwips, double topTwips) {
  // SWP_NOSIZE keeps the size, so the two zeros are ignored.
  SetWindowPos(window_, nullptr, TwipsToPixelsX(screen_, leftTwips),
               TwipsToPixelsY(screen_, topTwips), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32InfoDialog::SetCaption(const std::string& caption) {
  SetWindowTextW(window_, Utf8ToWide(caption).c_str());
}

void Win32InfoDialog::SetInfoText(const std::string& text) {
  SetWindowTextW(label_, WithWindowsLineBreaks(Utf8ToWide(text)).c_str());
}

void Win32InfoDialog::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
}

void Win32InfoDialog::Destroy() {
  if (window_ == nullptr) return;
  const HWND closing = window_;
  // Clearing window_ first keeps Procedure from calling OnMessage, and with it the handlers, while
  // the window is torn down.
  window_ = nullptr;
  DestroyWindow(closing);
  // The fonts and bitmap are deleted only after DestroyWindow, since the controls use them until
  // they are destroyed.
  if (logoBitmap_ != nullptr) DeleteObject(logoBitmap_);
  if (buttonFont_ != nullptr) DeleteObject(buttonFont_);
  if (textFont_ != nullptr) DeleteObject(textFont_);
  logoBitmap_ = nullptr;
  buttonFont_ = textFont_ = nullptr;
  label_ = logo_ = toolTips_ = nullptr;
}

LRESULT Win32InfoDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // SS_NOTIFY on the logo is what makes it send STN_CLICKED.
      if (id == IDC_INFO_LOGO && code == STN_CLICKED) {
        if (handlers_.onLogo) handlers_.onLogo();
      } else if (code == BN_CLICKED && id >= IDC_INFO_BTN_BASE && id <= IDC_INFO_BTN_CLOSE &&
                 lParam != 0) {
        if (handlers_.onButton) handlers_.onButton(id - IDC_INFO_BTN_BASE);
      }
      return 0;
    }
    case WM_SETCURSOR:
      // Returning TRUE keeps DefDlgProcW from setting the default cursor over the logo afterwards.
      if (reinterpret_cast<HWND>(wParam) == logo_ && LOWORD(lParam) == HTCLIENT &&
          art_.logoPointer != nullptr) {
        SetCursor(art_.logoPointer);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // Returning 0 without DefDlgProcW keeps the close box from destroying the window; the
      // handler decides what happens.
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
