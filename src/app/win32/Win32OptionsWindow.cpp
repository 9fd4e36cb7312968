/*
 * Builds the options window from the shared layout description and keeps it in step with the
 * shell's control models. Create loads the icons and the pointer, registers the dialog class,
 * makes the centred window, then has CreateControls build each layout entry through
 * CreateFromLayout and keep the handles it needs. Bind subscribes to the models' changed events
 * and draws everything once; the Draw methods push model state into the controls. Procedure and
 * OnMessage turn timer, command and close messages into calls on the shell, and CloseFor destroys
 * the window only when the shell agrees.
 */
#include "app/win32/Win32OptionsWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "app/OptionsLayout.h"
#include "app/win32/ResourceIds.h"
#include "util/win32/AnsiText.h"
#include "ui/win32/ViewKit.h"
#include "ui/win32/WindowStyles.h"

namespace stayvo::win32 {

namespace {

// Registered in Create and passed to CreateWindowExW; both must use this same name.
constexpr wchar_t kClassName[] = L"StayvoOptions";

// Timers of this window: the tick timer serves the shell, the clock timer refreshes the status
// bar's time and date each second while the window is visible.
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT_PTR kClockTimer = 2;

// ControlId and OnCommand both assume a button's id is the base plus its index; these checks keep
// ResourceIds.h and the button indices in step, and they fix kHelpButton at 10.
static_assert(IDC_BTN_EXIT == IDC_BTN_BASE + kExitButton);
static_assert(IDC_BTN_HIDE == IDC_BTN_BASE + kHideButton);
static_assert(IDC_BTN_INFO == IDC_BTN_BASE + kInfoButton);
static_assert(IDC_BTN_HELP == IDC_BTN_BASE + kHelpButton);

struct NamedId {
  const char* name;
  int id;
};
// Fixed ids of the controls outside the button array, searched in order by ControlId.
constexpr NamedId kControlIds[] = {
    {"DoPinkChk", IDC_DOPINKCHK}, {"IntervalList", IDC_INTERVALLIST},
    {"AutoStartChk", IDC_AUTOSTARTCHK}, {"Label1", IDC_LABEL1}, {"Label2", IDC_LABEL2},
    {"Frame1", IDC_FRAME1}, {"Frame2", IDC_FRAME2}, {"Image1", IDC_IMAGE1},
    {"Image2", IDC_IMAGE2}, {"StatusBar1", IDC_STATUSBAR1},
};

// An indexed control is a button of the array: index 10 gives 100 + 10 = 110, IDC_BTN_HELP. Other
// controls are looked up by name; a control matching no entry gets 0.
int ControlId(const ControlSpec& control) {
  if (control.index != kNoIndex) return IDC_BTN_BASE + control.index;
  for (const NamedId& named : kControlIds) {
    if (Matches(control, named.name)) return named.id;
  }
  return 0;
}

// Icons for the picture buttons, RCDATA JPEGs for the logo and the banner; kNone and any value not
// listed give 0.
int PictureResource(LayoutPicture picture) {
  switch (picture) {
    case LayoutPicture::kExitButton: return IDI_BTN_EXIT;
    case LayoutPicture::kHideButton: return IDI_BTN_HIDE;
    case LayoutPicture::kInfoButton: return IDI_BTN_INFO;
    case LayoutPicture::kHelpButton: return IDI_BTN_HELP;
    case LayoutPicture::kLogo: return IDR_LOGO;
    case LayoutPicture::kBanner: return IDR_BANNER;
    case LayoutPicture::kNone: break;
  }
  return 0;
}

// Loads an icon at the asked size; the result is null when the image cannot be loaded.
HICON LoadIconSized(HINSTANCE instance, int id, int width, int height) {
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

}  // namespace

Win32OptionsWindow::Win32OptionsWindow(HINSTANCE instance, HWND owner)
    : instance_(instance), owner_(owner) {}

void Win32OptionsWindow::Create() {
  // Slot 0 of the icon arrays stays null, so a picture number 1 to 3 indexes them directly;
  // pictures 1 and 2 share the green icon, 3 is the red one.
  const int largeX = GetSystemMetrics(SM_CXICON), largeY = GetSystemMetrics(SM_CYICON);
  const int smallX = GetSystemMetrics(SM_CXSMICON), smallY = GetSystemMetrics(SM_CYSMICON);
  const int pictures[4] = {0, IDI_TRAFFIC_GREEN, IDI_TRAFFIC_GREEN, IDI_TRAFFIC_RED};
  for (int picture = 1; picture <= 3; ++picture) {
    largeIcons_[picture] = LoadIconSized(instance_, pictures[picture], largeX, largeY);
    smallIcons_[picture] = LoadIconSized(instance_, pictures[picture], smallX, smallY);
  }
  // Default cursor size; the pointer may stay null, which WM_SETCURSOR checks before using it.
  logoPointer_ = static_cast<HCURSOR>(
      LoadImageW(instance_, MAKEINTRESOURCEW(IDC_LOGO_POINTER), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  RegisterDialogClass(instance_, kClassName, &Procedure, nullptr);

  // Centred on the screen when created; it keeps its place afterwards.
  const SIZE outer = OuterSize(kOptionsLayout.clientWidth, kOptionsLayout.clientHeight,
                               kDialogStyle, kDialogExStyle);
  // Centring: a 1024-pixel-wide screen and a 400-pixel outer width give left = (1024 - 400) / 2 =
  // 312.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2;
  // this goes in as the creation parameter of the window.
  const HWND created = CreateWindowExW(kDialogExStyle, kClassName,
                                       Utf8ToWide(kOptionsLayout.caption).c_str(), kDialogStyle,
                                       left, top, outer.cx, outer.cy, owner_, nullptr, instance_,
                                       this);
  window_ = created;
  // On failure window_ stays null and no controls are made; Created() then reports false.
  if (window_ == nullptr) return;
  // A fixed frame: the system menu offers only moving and closing.
  const HMENU systemMenu = GetSystemMenu(window_, FALSE);
  for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
    DeleteMenu(systemMenu, command, MF_BYCOMMAND);
  }
  CreateControls();
}

void Win32OptionsWindow::CreateControls() {
  // One font for all text controls; CloseFor deletes it after the window and its controls are
  // gone.
  font_ = CreatePointFont(L"MS Sans Serif", 8);
  toolTips_ = CreateToolTips(window_);
  // The dialog manager tabs in creation order, so the tab order comes first.
  // Frames come last: they lie beneath the controls drawn on their edges.
  for (const ControlRef& ref : kOptionsLayout.tabOrder) {
    // The result of FindControl is used unchecked: every tab order entry must name a layout
    // control. A focusable control missing from the tab order is never created, since the next
    // pass skips focusable kinds.
    CreateFromLayout(*FindControl(kOptionsLayout, ref));
  }
  for (const ControlSpec& control : kOptionsLayout.controls) {
    if (!Focusable(control.kind) && control.kind != ControlKind::kFrame) CreateFromLayout(control);
  }
  for (const ControlSpec& control : kOptionsLayout.controls) {
    if (control.kind == ControlKind::kFrame) CreateFromLayout(control);
  }
  // Handles kept for drawing and for message checks; any stays null when the layout lacks that id.
  doPinkChk_ = GetDlgItem(window_, IDC_DOPINKCHK);
  autoStartChk_ = GetDlgItem(window_, IDC_AUTOSTARTCHK);
  intervalList_ = GetDlgItem(window_, IDC_INTERVALLIST);
  statusBar_ = GetDlgItem(window_, IDC_STATUSBAR1);
  logo_ = GetDlgItem(window_, IDC_IMAGE1);
  banner_ = GetDlgItem(window_, IDC_IMAGE2);
}

void Win32OptionsWindow::CreateFromLayout(const ControlSpec& spec) {
  // Each focusable control starts its own group and is a tab stop.
  constexpr DWORD kTabStop = WS_VISIBLE | WS_TABSTOP | WS_GROUP;
  const LayoutRect inClient = PlaceInClient(kOptionsLayout, spec);
  // The layout's rectangle in client coordinates, copied field by field into the pixel type
  // CreateControl takes.
  const PixelRect place{inClient.left, inClient.top, inClient.width, inClient.height};
  const int id = ControlId(spec);
  HWND control = nullptr;
  switch (spec.kind) {
    case ControlKind::kCheckBox:
      // Drawn from their models: Windows must not tick them itself.
      control = CreateControl(window_, L"BUTTON", spec.text, kTabStop | BS_3STATE | BS_MULTILINE,
                              place, id, font_);
      break;
    case ControlKind::kDropDownList: {
      // The height takes in the opened list, with room for 17 entries.
      PixelRect withList = place;
      // 17 entries at 14 pixels each add 238 pixels to the control's height.
      withList.height += 17 * 14;
      control = CreateControl(window_, L"COMBOBOX", "", kTabStop | CBS_DROPDOWNLIST | WS_VSCROLL,
                              withList, id, font_);
      break;
    }
    case ControlKind::kPictureButton: {
      control = CreateControl(window_, L"BUTTON", "", kTabStop | BS_PUSHBUTTON | BS_ICON, place, id,
                              font_);
      // Picture buttons always get a 32 by 32 icon, whatever the button's size.
      const HICON icon = LoadIconSized(instance_, PictureResource(spec.picture), 32, 32);
      SendMessageW(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
      break;
    }
    case ControlKind::kLabel:
      control =
          CreateControl(window_, L"STATIC", spec.text, WS_VISIBLE | SS_LEFT, place, id, font_);
      break;
    case ControlKind::kPicture:
      // No font for a picture; SS_NOTIFY makes clicks arrive as STN_CLICKED, handled in OnCommand.
      // The bitmap is stretched to the control's size; when loading fails the control stays empty.
      control = CreateControl(window_, L"STATIC", "", WS_VISIBLE | SS_BITMAP | SS_NOTIFY, place, id,
                              nullptr);
      if (const HBITMAP picture = LoadStretchedPicture(instance_, PictureResource(spec.picture),
                                                       place.width, place.height)) {
        SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
      }
      break;
    case ControlKind::kFrame:
      control = CreateControl(window_, L"BUTTON", spec.text, WS_VISIBLE | BS_GROUPBOX, place, id,
                              font_);
      break;
    case ControlKind::kStatusBar: {
      control = CreateControl(window_, STATUSCLASSNAMEW, "",
                              WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, place,
                              id, font_);
      // An empty panel, then the time, then the date.
      int rightEdges[3] = {place.width - 2 * 75, place.width - 75, -1};
      SendMessageW(control, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rightEdges));
      break;
    }
    case ControlKind::kPushButton:
    case ControlKind::kLine:
      break;  // the info dialog's kinds
  }
  // toolTip is dereferenced, so every layout entry needs a non-null string; an empty one adds no
  // tool tip.
  if (control != nullptr && *spec.toolTip) AddToolTip(toolTips_, window_, control, spec.toolTip);
}

// The subscriptions capture this, so this object must outlive the shell's events. The direct draws
// afterwards show the models' state at binding time.
void Win32OptionsWindow::Bind(Shell& shell) {
  shell_ = &shell;
  shell.Form1.changed.Subscribe([this] { DrawWindow(); });
  shell.DoPinkChk.changed.Subscribe([this] { DrawCheckBox(doPinkChk_, shell_->DoPinkChk); });
  shell.AutoStartChk.changed.Subscribe([this] { DrawCheckBox(autoStartChk_, shell_->AutoStartChk); });
  shell.IntervalList.changed.Subscribe([this] { DrawIntervalList(); });
  // The banner shows or hides with the Image2 model's visibility.
  shell.Image2.changed.Subscribe(
      [this] { ShowWindow(banner_, shell_->Image2.Visible() ? SW_SHOW : SW_HIDE); });
  DrawWindow();
  DrawCheckBox(doPinkChk_, shell.DoPinkChk);
  DrawCheckBox(autoStartChk_, shell.AutoStartChk);
  DrawIntervalList();
}

void Win32OptionsWindow::DrawWindow() {
  // After CloseFor window_ is null, so later model changes draw nothing.
  if (window_ == nullptr) return;
  const WindowModel& model = shell_->Form1;
  SetWindowTextW(window_, Utf8ToWide(model.Caption()).c_str());
  const int picture = model.IconPicture();
  // A picture outside 1 to 3 leaves the window's icons as they are.
  if (picture >= 1 && picture <= 3) {
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcons_[picture]));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcons_[picture]));
  }
  // The clock runs only while someone can see it: a hidden window costs no
  // wake-ups of its own.
  if (model.Visible()) {
    // Showing refreshes the clock at once, then every 1000 ms until the window hides again.
    if (!IsWindowVisible(window_)) {
      UpdateClock();
      SetTimer(window_, kClockTimer, 1000, nullptr);
      ShowWindow(window_, SW_SHOW);
    }
    // The focus is set once only; later showings keep whatever had the focus.
    if (!shownBefore_) {
      // The first stop of the tab order has the focus when the window first shows.
      shownBefore_ = true;
      const ControlSpec* first = FindControl(kOptionsLayout, kOptionsLayout.tabOrder.front());
      SetFocus(GetDlgItem(window_, ControlId(*first)));
    }
    // Each redraw while the model is visible brings the window to the front.
    SetForegroundWindow(window_);
  } else if (IsWindowVisible(window_)) {
    KillTimer(window_, kClockTimer);
    ShowWindow(window_, SW_HIDE);
  }
}

void Win32OptionsWindow::DrawCheckBox(HWND control, const CheckBox& model) {
  // Model value 1 is ticked, 2 indeterminate, any other value unticked.
  const WPARAM state = model.Value() == 1   ? BST_CHECKED
                       : model.Value() == 2 ? BST_INDETERMINATE
                                            : BST_UNCHECKED;
  SendMessageW(control, BM_SETCHECK, state, 0);
}

void Win32OptionsWindow::DrawIntervalList() {
  // The model only ever appends: add what the list does not show yet.
  const auto& items = shell_->IntervalList.Items();
  // CB_GETCOUNT can return CB_ERR (-1), clamped to 0. With 3 entries shown and 5 items, the loop
  // adds items 3 and 4.
  const auto shown = SendMessageW(intervalList_, CB_GETCOUNT, 0, 0);
  for (auto i = static_cast<std::size_t>(std::max<LRESULT>(shown, 0)); i < items.size(); ++i) {
    SendMessageW(intervalList_, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Utf8ToWide(items[i]).c_str()));
  }
  // Setting the selection here sends no notification, so nothing echoes back.
  SendMessageW(intervalList_, CB_SETCURSEL, static_cast<WPARAM>(shell_->IntervalList.ListIndex()), 0);
}

void Win32OptionsWindow::UpdateClock() {
  wchar_t time[64] = L"";
  wchar_t date[64] = L"";
  // Current local time without seconds and the short date, in the user's locale, into 64-character
  // buffers.
  GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, 64);
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 64);
  SendMessageW(statusBar_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(time));
  SendMessageW(statusBar_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(date));
}

LRESULT CALLBACK Win32OptionsWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  // Only messages for the window this object made reach OnMessage, and only once Bind has set the
  // shell; before that, or after CloseFor clears window_, DefDlgProcW handles them.
  auto* self = ViewOfWindow<Win32OptionsWindow>(window, message, lParam);
  if (self != nullptr && self->window_ == window && self->shell_ != nullptr) {
    return self->OnMessage(message, wParam, lParam);
  }
  return DefDlgProcW(window, message, wParam, lParam);
}

LRESULT Win32OptionsWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_;
  switch (message) {
    case WM_TIMER:
      if (wParam == kTickTimer) {
        // The timer is killed before the shell runs, so an ArmTickTimer inside OnTickTimer sets a
        // fresh one.
        KillTimer(window, kTickTimer);  // single-shot: the shell arms the next one
        shell_->OnTickTimer();
      }
      if (wParam == kClockTimer) UpdateClock();
      return 0;
    case WM_COMMAND:
      // Notifications only: Enter and Escape arrive without a control.
      if (lParam != 0) OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_SETCURSOR:
      // Both pictures open something when clicked and say so by the pointer.
      if ((reinterpret_cast<HWND>(wParam) == logo_ || reinterpret_cast<HWND>(wParam) == banner_) &&
          LOWORD(lParam) == HTCLIENT && logoPointer_ != nullptr) {
        // Returning TRUE keeps the default handling from setting the class cursor over it.
        SetCursor(logoPointer_);
        return TRUE;
      }
      break;
    case WM_SYSCOMMAND:
      // Close box, Close on the system menu and Alt+F4: the user's close.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        CloseFor(CloseReason::UserClose);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Only a WM_CLOSE that no system command of ours preceded gets here:
      // another program (a task manager) ends this one.
      CloseFor(CloseReason::TaskManager);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;  // never refused
    case WM_ENDSESSION:
      // A nonzero wParam means the session really ends; a cancelled end closes nothing.
      if (wParam != FALSE) CloseFor(CloseReason::SessionEnd);
      return 0;
    default:
      break;
  }
  return DefDlgProcW(window, message, wParam, lParam);
}

// The named controls are handled first; any other id may be a button of the array.
void Win32OptionsWindow::OnCommand(int id, int code) {
  switch (id) {
    case IDC_DOPINKCHK:
      if (code == BN_CLICKED) shell_->DoPinkChk.UserClick();
      return;
    case IDC_AUTOSTARTCHK:
      if (code == BN_CLICKED) shell_->AutoStartChk.UserClick();
      return;
    case IDC_INTERVALLIST:
      if (code == CBN_SELCHANGE) {
        // The combo box's current selection, -1 when none, becomes the model's list index.
        shell_->IntervalList.SetListIndex(
            static_cast<int>(SendMessageW(intervalList_, CB_GETCURSEL, 0, 0)));
      }
      return;
    case IDC_IMAGE1:
      if (code == STN_CLICKED) shell_->OnLogoClick();
      return;
    case IDC_IMAGE2:
      if (code == STN_CLICKED) shell_->OnBannerClick();
      return;
    default:
      break;
  }
  // Ids 100 to 110 map to button indices 0 to 10: id 103 gives index 3.
  if (code == BN_CLICKED && id >= IDC_BTN_BASE && id <= IDC_BTN_BASE + kHelpButton) {
    shell_->OnButtonClick(id - IDC_BTN_BASE);
  }
}

void Win32OptionsWindow::CloseFor(CloseReason reason) {
  // When the shell refuses the close, the window stays as it is.
  if (window_ == nullptr || !shell_->OnCloseRequest(reason)) return;
  const HWND closing = window_;
  KillTimer(closing, kTickTimer);
  KillTimer(closing, kClockTimer);
  // window_ is cleared before DestroyWindow, so messages sent while destroying go to DefDlgProcW
  // and the Draw methods do nothing.
  window_ = nullptr;
  DestroyWindow(closing);
  if (font_ != nullptr) DeleteObject(font_);
  font_ = nullptr;
}

// The same range as the icon arrays' filled slots.
HICON Win32OptionsWindow::SmallIcon(int picture) const {
  if (picture < 1 || picture > 3) return nullptr;
  return smallIcons_[picture];
}

void Win32OptionsWindow::ArmTickTimer(std::uint32_t delayMs) {
  // Does nothing once the window is destroyed; setting the same timer id again replaces the
  // running delay.
  if (window_ != nullptr) SetTimer(window_, kTickTimer, delayMs, nullptr);
}

void Win32OptionsWindow::StopTickTimer() {
  if (window_ != nullptr) KillTimer(window_, kTickTimer);
}

}  // namespace stayvo::win32
