/*
 * A Win32 options window that draws the shell's models and turns user actions into calls on the
 * shell. Create builds the fixed-size window, its controls and its timers. Bind then subscribes to
 * the models and draws each once. Procedure forwards messages to OnMessage only after both steps,
 * so controls and timers report to the shell from then on. The class also acts as the UI port
 * (message boxes, window and icon handles, unload, quit), and RequestClose is the one path that
 * destroys the window, and only when the shell agrees.
 */
#include "app/win32/OptionsWindow.h"

#include <commctrl.h>

#include "app/win32/ResourceIds.h"
#include "info/win32/InfoWindow.h"
#include "util/Platform.h"
#include "util/win32/AnsiText.h"
#include "util/win32/ViewKit.h"

namespace stayvo::win32 {

namespace {

constexpr wchar_t kClassName[] = L"StayvoOptions";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kClientWidth = 322;
constexpr int kClientHeight = 193;

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT_PTR kClockTimer = 2;
constexpr UINT kTickMilliseconds = 1000;

// Control identifiers; the button array's index is added to kButtonIdBase.
// None is 1 or 2, which the dialog manager sends for Enter and Escape.
constexpr int kButtonIdBase = 100;
constexpr int kDoPinkChkId = 120;
constexpr int kIntervalListId = 121;
constexpr int kAutoStartChkId = 122;
constexpr int kLabel1Id = 123;
constexpr int kLabel2Id = 124;
constexpr int kFrame1Id = 125;
constexpr int kFrame2Id = 126;
constexpr int kImage1Id = 127;
constexpr int kImage2Id = 128;
constexpr int kStatusBarId = 129;

// Frames hold no controls in Win32: their contents are placed relative to them.
constexpr PixelRect kFrame2{55, 5, 209, 97};
// Client coordinates: left, top, width, height.
constexpr PixelRect kFrame1{55, 112, 209, 53};
// Offsets a control's place by its frame's corner: Inside(kFrame2, {12, 0, 73, 13}) gives {67, 5,
// 73, 13}.
constexpr PixelRect Inside(PixelRect frame, PixelRect place) {
  return {frame.left + place.left, frame.top + place.top, place.width, place.height};
}

// A picture button: index is added to kButtonIdBase for its control id, icon is its resource and
// toolTip its hover text.
struct PictureButton {
  int index;
  PixelRect place;
  int icon;
  const char* toolTip;
};
// In tab order.
constexpr PictureButton kButtons[] = {
    {kInfoButton, {268, 4, 49, 37}, IDI_BTN_INFO, "Info"},
    {kHelpButton, {268, 44, 49, 37}, IDI_BTN_HELP, "Hilfe"},
    {kExitButton, {268, 88, 49, 37}, IDI_BTN_EXIT, "Beenden"},
    {kHideButton, {268, 128, 49, 37}, IDI_BTN_HIDE, "Fenster schließen"},
};

constexpr const char* kBannerToolTip =
    "Klicken Sie hier, um die neuesten Nachrichten unseres Partner-Magazins zu lesen ...";

// The icon is loaded at the size asked for rather than the resource's default.
HICON LoadIconSized(HINSTANCE instance, int id, int width, int height) {
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

}  // namespace

// Only stores the handles; nothing is created until Create.
OptionsWindow::OptionsWindow(HINSTANCE instance, HWND owner) : instance_(instance), owner_(owner) {}

void OptionsWindow::Create() {
  const int largeX = GetSystemMetrics(SM_CXICON), largeY = GetSystemMetrics(SM_CYICON);
  const int smallX = GetSystemMetrics(SM_CXSMICON), smallY = GetSystemMetrics(SM_CYSMICON);
  // Slot 0 is unused, so the picture numbers 1 to 3 index the icon arrays directly.
  const int pictures[4] = {0, IDI_TRAFFIC_GREEN, IDI_TRAFFIC_GREEN, IDI_TRAFFIC_RED};
  for (int picture = 1; picture <= 3; ++picture) {
    largeIcons_[picture] = LoadIconSized(instance_, pictures[picture], largeX, largeY);
    smallIcons_[picture] = LoadIconSized(instance_, pictures[picture], smallX, smallY);
  }
  logoPointer_ = static_cast<HCURSOR>(
      LoadImageW(instance_, MAKEINTRESOURCEW(IDC_LOGO_POINTER), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  RegisterDialogClass(instance_, kClassName, &Procedure, nullptr);

  // Centred on the screen when created; it keeps its place afterwards.
  const SIZE outer = OuterSize(kClientWidth, kClientHeight, kStyle, kExStyle);
  // Centring: on a 1920-pixel-wide screen with a 328-pixel outer width, left = (1920 - 328) / 2 =
  // 796.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2;
  // this travels as the create parameter and is stored by Procedure at WM_NCCREATE.
  const HWND created = CreateWindowExW(kExStyle, kClassName, L"", kStyle, left, top, outer.cx,
                                       outer.cy, owner_, nullptr, instance_, this);
  // window_ is set only after creation returns, so messages sent during creation fail Procedure's
  // check and get default handling.
  window_ = created;
  if (window_ == nullptr) return;
  // A fixed frame: the system menu offers only moving and closing.
  const HMENU systemMenu = GetSystemMenu(window_, FALSE);
  // Removing these entries leaves only moving and closing in the system menu.
  for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
    DeleteMenu(systemMenu, command, MF_BYCOMMAND);
  }
  CreateControls();
  // Both timers run every second: the tick drives the shell, and the clock refreshes the status
  // bar.
  SetTimer(window_, kTickTimer, kTickMilliseconds, nullptr);
  SetTimer(window_, kClockTimer, kTickMilliseconds, nullptr);
  // Filled at once, so the status bar is not empty for the first second.
  UpdateClock();
}

void OptionsWindow::CreateControls() {
  // The font belongs to the window and is deleted in RequestClose.
  font_ = CreatePointFont(L"MS Sans Serif", 8);
  // Every control gets its own tab stop and starts its own group.
  constexpr DWORD kTabStop = WS_VISIBLE | WS_TABSTOP | WS_GROUP;
  // Check boxes are drawn from their models: Windows must not tick them itself.
  doPinkChk_ = CreateControl(window_, L"BUTTON", "&Timer aktiv", kTabStop | BS_3STATE,
                             Inside(kFrame2, {12, 0, 73, 13}), kDoPinkChkId, font_);
  // A drop-down list's height includes its opened list: 21 + 17 * 14 = 259 pixels in all.
  intervalList_ = CreateControl(window_, L"COMBOBOX", "",
                                kTabStop | CBS_DROPDOWNLIST | WS_VSCROLL,
                                Inside(kFrame2, {12, 64, 53, 21 + 17 * 14}), kIntervalListId, font_);
  // BS_MULTILINE wraps the long caption within the 29-pixel-high box.
  autoStartChk_ = CreateControl(window_, L"BUTTON", "Soll das Tool &automatisch aufgerufen werden?",
                                kTabStop | BS_3STATE | BS_MULTILINE,
                                Inside(kFrame1, {12, 16, 193, 29}), kAutoStartChkId, font_);
  // The tool tip control must exist before the buttons and pictures register with it.
  toolTips_ = CreateToolTips(window_);
  const int iconSize = 32;
  for (const auto& button : kButtons) {
    // The control id is kButtonIdBase plus the button's index, which OnCommand subtracts again.
    const HWND control = CreateControl(window_, L"BUTTON", "", kTabStop | BS_PUSHBUTTON | BS_ICON,
                                       button.place, kButtonIdBase + button.index, font_);
    const HICON icon = LoadIconSized(instance_, button.icon, iconSize, iconSize);
    SendMessageW(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    AddToolTip(toolTips_, window_, control, button.toolTip);
  }
  CreateControl(window_, L"STATIC",
                "In welchen Abständen soll das Signal zum Aufrechterhalten der Verbindung "
                "gesendet werden?",
                WS_VISIBLE | SS_LEFT, Inside(kFrame2, {12, 16, 189, 49}), kLabel1Id, font_);
  CreateControl(window_, L"STATIC", "min:sek", WS_VISIBLE | SS_LEFT,
                Inside(kFrame2, {68, 68, 36, 13}), kLabel2Id, font_);

  const PixelRect logoPlace{4, 4, 46, 164};
  logo_ = CreateControl(window_, L"STATIC", "", WS_VISIBLE | SS_BITMAP | SS_NOTIFY, logoPlace,
                        kImage1Id, nullptr);
  // If the picture cannot be loaded, the control stays empty but still shows its tip and reports
  // clicks.
  if (const HBITMAP logo = LoadStretchedPicture(instance_, IDR_LOGO, logoPlace.width, logoPlace.height)) {
    SendMessageW(logo_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo));
  }
  AddToolTip(toolTips_, window_, logo_, kLogoToolTip);
  // The partner banner lies outside the client area and is hidden at start-up.
  const PixelRect bannerPlace{340, 208, 31, 55};
  // Although created visible, the banner shows nothing until it is moved inside the client area;
  // Image2's changes show or hide it.
  banner_ = CreateControl(window_, L"STATIC", "", WS_VISIBLE | SS_BITMAP | SS_NOTIFY, bannerPlace,
                          kImage2Id, nullptr);
  if (const HBITMAP banner =
          LoadStretchedPicture(instance_, IDR_BANNER, bannerPlace.width, bannerPlace.height)) {
    SendMessageW(banner_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(banner));
  }
  AddToolTip(toolTips_, window_, banner_, kBannerToolTip);

  // Frames last: they lie beneath the controls drawn on their edges.
  CreateControl(window_, L"BUTTON", "", WS_VISIBLE | BS_GROUPBOX, kFrame2, kFrame2Id, font_);
  CreateControl(window_, L"BUTTON", "Optionen", WS_VISIBLE | BS_GROUPBOX, kFrame1, kFrame1Id, font_);

  // CCS_NORESIZE and CCS_NOPARENTALIGN keep the given rectangle: 172 + 21 = 193, the client
  // height, so the bar fills the bottom edge.
  statusBar_ = CreateControl(window_, STATUSCLASSNAMEW, "",
                             WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                             {0, 172, kClientWidth, 21}, kStatusBarId, font_);
  // An empty panel, then the time, then the date.
  int rightEdges[3] = {kClientWidth - 2 * 75, kClientWidth - 75, -1};
  // Right edges 322 - 150 = 172, 247 and -1 (the window's edge): panel 0 spans 0–172, panel 1
  // spans 172–247 and panel 2 runs from 247 to the end.
  SendMessageW(statusBar_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rightEdges));
}

// shell_ is set first, and from now on Procedure forwards messages to OnMessage; the closing draws
// make the controls match the models before any change arrives.
void OptionsWindow::Bind(Shell& shell) {
  shell_ = &shell;
  shell.Form1.changed.Subscribe([this] { DrawWindow(); });
  shell.DoPinkChk.changed.Subscribe([this] { DrawCheckBox(doPinkChk_, shell_->DoPinkChk); });
  shell.AutoStartChk.changed.Subscribe([this] { DrawCheckBox(autoStartChk_, shell_->AutoStartChk); });
  shell.IntervalList.changed.Subscribe([this] { DrawIntervalList(); });
  // The banner follows Image2's visibility.
  shell.Image2.changed.Subscribe(
      [this] { ShowWindow(banner_, shell_->Image2.Visible() ? SW_SHOW : SW_HIDE); });
  DrawWindow();
  DrawCheckBox(doPinkChk_, shell.DoPinkChk);
  DrawCheckBox(autoStartChk_, shell.AutoStartChk);
  DrawIntervalList();
}

void OptionsWindow::DrawWindow() {
  // After RequestClose window_ is null and models are no longer drawn.
  if (window_ == nullptr) return;
  const WindowModel& model = shell_->Form1;
  SetWindowTextW(window_, Utf8ToWide(model.Caption()).c_str());
  const int picture = model.IconPicture();
  // Window icons change only for picture numbers 1 to 3; other values leave the current ones.
  if (picture >= 1 && picture <= 3) {
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcons_[picture]));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcons_[picture]));
  }
  // While the model is visible, every change to Form1 brings the window to the front, and the
  // check box gets the focus only the first time it is shown.
  if (model.Visible()) {
    if (!IsWindowVisible(window_)) ShowWindow(window_, SW_SHOW);
    if (!shownBefore_) {
      shownBefore_ = true;
      SetFocus(doPinkChk_);
    }
    SetForegroundWindow(window_);
  } else if (IsWindowVisible(window_)) {
    ShowWindow(window_, SW_HIDE);
  }
}

// A model value of 1 is drawn as checked, 2 as indeterminate and anything else as unchecked;
// BS_3STATE controls keep exactly the state set here.
void OptionsWindow::DrawCheckBox(HWND control, const CheckBox& model) {
  const WPARAM state = model.Value() == 1   ? BST_CHECKED
                       : model.Value() == 2 ? BST_INDETERMINATE
                                            : BST_UNCHECKED;
  SendMessageW(control, BM_SETCHECK, state, 0);
}

// The entries are refilled only when their count differs from the model's; the selection is set
// every time, and a ListIndex of -1 clears it.
void OptionsWindow::DrawIntervalList() {
  const auto& items = shell_->IntervalList.Items();
  if (SendMessageW(intervalList_, CB_GETCOUNT, 0, 0) != static_cast<LRESULT>(items.size())) {
    SendMessageW(intervalList_, CB_RESETCONTENT, 0, 0);
    for (const auto& item : items) {
      SendMessageW(intervalList_, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(Utf8ToWide(item).c_str()));
    }
  }
  // Setting the selection here sends no notification, so nothing echoes back.
  SendMessageW(intervalList_, CB_SETCURSEL, static_cast<WPARAM>(shell_->IntervalList.ListIndex()), 0);
}

// The current time without seconds and the short date, both in the user's locale, go into panels 1
// and 2.
void OptionsWindow::UpdateClock() {
  wchar_t time[64] = L"";
  wchar_t date[64] = L"";
  GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, 64);
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 64);
  SendMessageW(statusBar_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(time));
  SendMessageW(statusBar_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(date));
}

LRESULT CALLBACK OptionsWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  // WM_NCCREATE is the first message that carries the create parameters, so the object pointer is
  // stored here.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<OptionsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Default handling is used before Bind, during creation, after RequestClose, and for any other
  // window of this class.
  if (self != nullptr && self->window_ == window && self->shell_ != nullptr) {
    return self->OnMessage(message, wParam, lParam);
  }
  return DefDlgProcW(window, message, wParam, lParam);
}

LRESULT OptionsWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Captured first, so default handling below uses this message's window even if a handler clears
  // window_.
  const HWND window = window_;
  switch (message) {
    case WM_TIMER:
      if (wParam == kTickTimer) shell_->OnTick();
      if (wParam == kClockTimer) UpdateClock();
      return 0;
    case WM_COMMAND:
      // Notifications only: Enter and Escape arrive without a control.
      if (lParam != 0) OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_SETCURSOR:
      // The logo's own pointer is shown only over its client area; returning TRUE stops the
      // default handling from resetting it.
      if (reinterpret_cast<HWND>(wParam) == logo_ && LOWORD(lParam) == HTCLIENT &&
          logoPointer_ != nullptr) {
        SetCursor(logoPointer_);
        return TRUE;
      }
      break;
    // The low four bits of wParam are used by the system, hence the 0xFFF0 mask.
    case WM_SYSCOMMAND:
      // Close box, Close on the system menu and Alt+F4: the user's close.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        RequestClose(CloseReason::UserClose);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Only a WM_CLOSE that no system command of ours preceded gets here:
      // another program (a task manager) ends this one.
      RequestClose(CloseReason::TaskManager);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;  // never refused
    case WM_ENDSESSION:
      // wParam is FALSE when the session is not ending after all, and then nothing closes.
      if (wParam != FALSE) RequestClose(CloseReason::SessionEnd);
      return 0;
    default:
      break;
  }
  return DefDlgProcW(window, message, wParam, lParam);
}

// Routes control notifications to the shell: check boxes on click, the list on a changed
// selection, pictures on a static click.
void OptionsWindow::OnCommand(int id, int code) {
  switch (id) {
    case kDoPinkChkId:
      if (code == BN_CLICKED) shell_->DoPinkChk.UserClick();
      return;
    case kAutoStartChkId:
      if (code == BN_CLICKED) shell_->AutoStartChk.UserClick();
      return;
    case kIntervalListId:
      if (code == CBN_SELCHANGE) {
        shell_->IntervalList.SetListIndex(
            static_cast<int>(SendMessageW(intervalList_, CB_GETCURSEL, 0, 0)));
      }
      return;
    case kImage1Id:
      if (code == STN_CLICKED) shell_->OnLogoClick();
      return;
    case kImage2Id:
      if (code == STN_CLICKED) shell_->OnBannerClick();
      return;
    default:
      break;
  }
  // The remaining ids are picture buttons, and subtracting kButtonIdBase gives back the button's
  // index.
  if (code == BN_CLICKED && id >= kButtonIdBase && id <= kButtonIdBase + kHelpButton) {
    shell_->OnButtonClick(id - kButtonIdBase);
  }
}

// The shell decides whether to close. When it agrees, window_ is cleared before DestroyWindow, so
// messages during destruction fall back to default handling and DrawWindow returns early. The font
// is deleted only after the window, with its controls, is gone.
void OptionsWindow::RequestClose(CloseReason reason) {
  if (window_ == nullptr || !shell_->OnCloseRequest(reason)) return;
  const HWND closing = window_;
  KillTimer(closing, kTickTimer);
  KillTimer(closing, kClockTimer);
  window_ = nullptr;
  DestroyWindow(closing);
  if (font_ != nullptr) DeleteObject(font_);
  font_ = nullptr;
}

// The icon's value is ORed in as it is, as a MessageBox icon flag; task-modal with no owner, so it
// disables the thread's windows while up.
void OptionsWindow::ShowMessage(const std::string& text, MessageIcon icon) {
  MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(kProductName).c_str(),
              MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | static_cast<UINT>(icon));
}

// Null once the window has been closed.
NativeHandle OptionsWindow::MainWindowHandle() { return reinterpret_cast<NativeHandle>(window_); }

// The same picture numbers, 1 to 3, as DrawWindow; any other number gives 0.
NativeHandle OptionsWindow::ImageListIcon(int picture) {
  if (picture < 1 || picture > 3) return 0;
  return reinterpret_cast<NativeHandle>(smallIcons_[picture]);
}

// The program's own close still goes through the shell's close request, with its own reason.
void OptionsWindow::UnloadMainWindow() { RequestClose(CloseReason::ProgramClose); }

// Posts WM_QUIT, so the message loop ends after the current handler returns.
void OptionsWindow::Quit() { PostQuitMessage(0); }

}  // namespace stayvo::win32
