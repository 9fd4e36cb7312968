// The Win32 options window over the real core, with the tray hook and the
// close reasons as Windows delivers them. Needs a display (Xvfb under Wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Fakes.h"
#include "app/win32/ResourceIds.h"
#include "app/win32/Win32Program.h"
#include "info/win32/InfoDialogIds.h"
#include "tray/win32/Win32Tray.h"
#include "util/win32/AnsiText.h"
// After <windows.h>, which the headers above bring in.
#include <commctrl.h>

namespace stayvo::win32 {
namespace {

using stayvo::testing::EventLog;

// The real tray hook, with every icon call recorded before it goes out.
class RecordingTray : public Win32Tray {
 public:
  using Win32Tray::Win32Tray;
  // The call is recorded before it is forwarded, so the tests see the message and the record
  // whatever the shell call returns.
  bool ShellNotifyIcon(std::uint32_t message, const NotifyIconRecord& record) override {
    calls.push_back({message, record});
    return Win32Tray::ShellNotifyIcon(message, record);
  }
  std::vector<std::pair<std::uint32_t, NotifyIconRecord>> calls;
};

// Short aliases for the resource IDs of the window's controls, used with GetDlgItem and in the tab
// order and tool tip checks.
enum ControlId {
  kExit = IDC_BTN_EXIT, kHide = IDC_BTN_HIDE, kInfo = IDC_BTN_INFO, kHelp = IDC_BTN_HELP,
  kDoPinkChk = IDC_DOPINKCHK, kIntervalList = IDC_INTERVALLIST, kAutoStartChk = IDC_AUTOSTARTCHK,
  kLabel1 = IDC_LABEL1,
};

// EnumThreadWindows callback: keeps the last tooltip window that has an owner, skips unowned ones,
// and returns TRUE so that every window of the thread is visited.
BOOL CALLBACK FindToolTips(HWND candidate, LPARAM found) {
  wchar_t name[64];
  GetClassNameW(candidate, name, 64);
  if (std::wstring(name) == TOOLTIPS_CLASSW && GetWindow(candidate, GW_OWNER) != nullptr) {
    *reinterpret_cast<HWND*>(found) = candidate;
  }
  return TRUE;
}

class OptionsWindowTest : public ::testing::Test {
 protected:
  // Builds the program over fakes for every port and the recording tray, then takes the handles
  // and views the tests use.
  void SetUp() override {
    program = std::make_unique<Win32Program>(
        GetModuleHandleW(nullptr), tray,
        PlatformPorts{network, sink, profile, registry, files, system, shell});
    ASSERT_TRUE(program->Created()) << "no window: is there a display?";
    owner = program->Owner();
    window = program->Window().Handle();
    ui = &program->Ui();
    info = &program->InfoView();
    app = &program->App();
    // The profile and the program folder are seeded after construction but before Start. The
    // profile key must equal iniPath, which is the fake program folder plus Stayvo.ini, or the
    // saved index 16 would not be read.
    profile.files[iniPath()] = "[Options]\r\nInterval=16\r\n";
    files.programDirectory = "C:\\Tools";
    program->Start();
  }
  void TearDown() override {
    // A test may already have destroyed the window. The queue is drained afterwards so that no
    // posted message is left for the next test.
    if (IsWindow(window)) DestroyWindow(window);
    program.reset();  // destroys the owner
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  static std::string iniPath() { return "C:\\Tools\\Stayvo.ini"; }
  HWND Control(int id) const { return GetDlgItem(window, id); }
  // Handles what is queued; true when the program asked to quit.
  bool Pump() {
    MSG message;
    bool quit = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // A WM_QUIT is noted and still dispatched. The loop ends only on an empty queue, so
      // everything posted alongside the quit is handled too.
      if (message.message == WM_QUIT) quit = true;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return quit;
  }
  std::wstring Text(HWND control) const {
    wchar_t text[512] = L"";
    GetWindowTextW(control, text, 512);
    return text;
  }
  // Gives BST_CHECKED or BST_UNCHECKED for a check box control.
  LRESULT Check(int id) const { return SendMessageW(Control(id), BM_GETCHECK, 0, 0); }
  // Precondition: at least one tray call has been recorded.
  std::uint32_t LastTrayMessage() const { return tray.calls.back().first; }

  EventLog log;
  stayvo::testing::FakeNetwork network{log};
  stayvo::testing::RecordingSink sink;
  stayvo::testing::FakeProfile profile{log};
  stayvo::testing::FakeRegistry registry{log};
  stayvo::testing::FakeFiles files{log};
  stayvo::testing::FakeSystem system{log};
  stayvo::testing::FakeShell shell;
  // The lambda captures this and reads app only when a message arrives. app is set in SetUp after
  // the program is built, so calls made before then would use a null app.
  RecordingTray tray{[this](NativeHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    return app->OnWindowMessage(w, m, wp, lp);
  }};
  // Declared after every port and the tray, so that on destruction it goes before the objects it
  // was given.
  std::unique_ptr<Win32Program> program;
  HWND owner = nullptr;
  HWND window = nullptr;
  Win32Ui* ui = nullptr;
  Win32InfoDialog* info = nullptr;
  Shell* app = nullptr;
};

// The window has a 322 by 193 client area, no minimize box, maximize box or sizing frame, and a
// caption. Without WS_EX_APPWINDOW and with an owner window, it stays out of the task bar. It
// starts hidden.
TEST_F(OptionsWindowTest, AFixedToolWindowOfTheRightSizeOutOfTheTaskBar) {
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 322);
  EXPECT_EQ(client.bottom, 193);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(Text(window), L"Stayvo");
}

TEST_F(OptionsWindowTest, TextsAndToolTipsKeepTheirUmlauts) {
  EXPECT_EQ(Text(Control(kLabel1)),
            L"In welchen Abst\u00E4nden soll das Signal zum Aufrechterhalten der Verbindung "
            L"gesendet werden?");
  EXPECT_EQ(Text(Control(kDoPinkChk)), L"&Timer aktiv");
  EXPECT_EQ(Text(Control(kAutoStartChk)), L"Soll das Tool &automatisch aufgerufen werden?");

  HWND tips = nullptr;
  // The tooltip control is an owned top-level window, not a child, so it is found among the
  // thread's windows.
  EnumThreadWindows(GetCurrentThreadId(), &FindToolTips, reinterpret_cast<LPARAM>(&tips));
  ASSERT_NE(tips, nullptr);
  std::vector<std::pair<int, std::wstring>> toolTips;
  const int count = static_cast<int>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTM_ENUMTOOLSW copies the tool's text into this buffer, so it must be set before the call.
    tool.lpszText = text;
    SendMessageW(tips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool));
    // uId is read as the tool's window handle and mapped back to its control ID.
    toolTips.push_back({GetDlgCtrlID(reinterpret_cast<HWND>(tool.uId)), text});
  }
  const std::vector<std::pair<int, std::wstring>> expected = {
      {kInfo, L"Info"}, {kHelp, L"Hilfe"}, {kExit, L"Beenden"}, {kHide, L"Fenster schlie\u00DFen"}};
  // Only the presence of each pair is checked, not the order of the tools.
  for (const auto& tip : expected) {
    EXPECT_NE(std::find(toolTips.begin(), toolTips.end(), tip), toolTips.end()) << tip.first;
  }
  // The four buttons carry no caption of their own. Their names appear only as tool tips.
  for (const int button : {kExit, kHide, kInfo, kHelp}) EXPECT_EQ(Text(Control(button)), L"");
}

TEST_F(OptionsWindowTest, TabOrderRunsFromTheTimerSwitchToTheHideButton) {
  std::vector<int> order;
  HWND control = Control(kDoPinkChk);
  // Seven steps record the seven tab stops. The step after the last must wrap back to the timer
  // switch, which is checked below.
  for (int i = 0; i < 7; ++i) {
    order.push_back(GetDlgCtrlID(control));
    control = GetNextDlgTabItem(window, control, FALSE);
  }
  EXPECT_EQ(order, (std::vector<int>{kDoPinkChk, kIntervalList, kAutoStartChk, kInfo, kHelp, kExit,
                                     kHide}));
  EXPECT_EQ(control, Control(kDoPinkChk));
}

TEST_F(OptionsWindowTest, TheListShowsTheSavedChoiceAndTheUsersChoiceIsApplied) {
  const HWND list = Control(kIntervalList);
  // The list has 17 entries. The saved Interval=16 selects the last one, which the core turns into
  // 1800 ticks.
  ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 17);
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 16);
  wchar_t entry[16] = L"";
  SendMessageW(list, CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>(entry));
  EXPECT_EQ(std::wstring(entry), L"1:30");
  EXPECT_EQ(app->IntervalTicks, 1800);

  // The user steps to an entry: the list reports it as the user's choice.
  SendMessageW(list, CB_SETCURSEL, 3, 0);
  // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice produces is
  // sent by hand. Index 3 then gives 5 ticks.
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(kIntervalList, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(app->IntervalTicks, 5);
  // The profile stores the list index, not the tick count.
  EXPECT_NE(profile.files[iniPath()].find("Interval=3"), std::string::npos);
}

TEST_F(OptionsWindowTest, TrayClicksThroughTheHookAndCheckBoxClicksSwitchOnceEach) {
  // The shell's callback message reaches the core through the hooked procedure.
  SendMessageW(window, kTrayCallbackMessage, 0, WM_LBUTTONDOWN);
  // A left click switches the timer on, ticks the box and shows the on icon. The double click that
  // follows leaves it on.
  EXPECT_TRUE(app->AutoPingActive);
  EXPECT_EQ(Check(kDoPinkChk), BST_CHECKED);
  EXPECT_EQ(tray.calls.back().second.hIcon, ui->ImageListIcon(kTrayOnPicture));
  SendMessageW(window, kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(app->AutoPingActive);

  // A click on the check box, as the mouse or the space bar gives it.
  SendMessageW(Control(kDoPinkChk), BM_CLICK, 0, 0);
  // BM_CLICK runs the button's own click, so the core sees exactly one switch and the icon turns
  // to the off picture.
  EXPECT_FALSE(app->AutoPingActive);
  EXPECT_EQ(Check(kDoPinkChk), BST_UNCHECKED);
  EXPECT_EQ(tray.calls.back().second.hIcon, ui->ImageListIcon(kTrayOffPicture));

  // The right button shows the window; messages other than 1024 still reach it.
  SendMessageW(window, kTrayCallbackMessage, 0, WM_RBUTTONDOWN);
  EXPECT_TRUE(IsWindowVisible(window));
  // Showing the window puts the focus on the timer switch.
  EXPECT_EQ(GetFocus(), Control(kDoPinkChk));
  // A message outside the tray callback must still reach the default window procedure through the
  // hook.
  SetWindowTextW(window, L"Probe");
  EXPECT_EQ(Text(window), L"Probe");
}

TEST_F(OptionsWindowTest, TheUsersCloseHidesAndEveryOtherCloseEndsTheProgram) {
  SendMessageW(window, kTrayCallbackMessage, 0, WM_RBUTTONDOWN);
  ASSERT_TRUE(IsWindowVisible(window));
  PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);  // close box, system menu, Alt+F4
  // SC_CLOSE only hides the window. No quit is posted, the window survives, and the icon is not
  // deleted.
  EXPECT_FALSE(Pump());
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(LastTrayMessage(), kNimAdd);

  PostMessageW(window, WM_CLOSE, 0, 0);  // from outside, as a task manager sends it
  // WM_CLOSE destroys the window, deletes the icon and posts the quit that Pump reports.
  EXPECT_TRUE(Pump());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(LastTrayMessage(), kNimDelete);
}

TEST_F(OptionsWindowTest, SessionEndIsNeverRefusedAndRemovesTheIcon) {
  // The query is answered TRUE without destroying anything. Only WM_ENDSESSION with TRUE destroys
  // the window and deletes the icon.
  EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_TRUE(IsWindow(window));
  SendMessageW(window, WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(LastTrayMessage(), kNimDelete);
  // The destruction has also posted the quit.
  EXPECT_TRUE(Pump());
}

TEST_F(OptionsWindowTest, TheExitButtonEndsTheProgramAndTheHideButtonOnlyHides) {
  SendMessageW(window, kTrayCallbackMessage, 0, WM_RBUTTONDOWN);
  // The hide button hides without destroying. The exit button then destroys the window, deletes
  // the icon and posts the quit.
  SendMessageW(Control(kHide), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindow(window));
  SendMessageW(Control(kExit), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(LastTrayMessage(), kNimDelete);
  EXPECT_TRUE(Pump());
}

TEST_F(OptionsWindowTest, KeysWorkAsInADialogSpaceAndEnterPressTheFocusedButton) {
  SendMessageW(window, kTrayCallbackMessage, 0, WM_RBUTTONDOWN);
  // Passes each key through IsDialogMessageW first, as a dialog-style loop does, and dispatches it
  // normally only when the dialog manager does not take it.
  auto press = [this](HWND target, UINT message, WPARAM key) {
    MSG msg{target, message, key, 0, 0, {0, 0}};
    if (!IsDialogMessageW(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  };
  // Alt+T, the timer switch's access key.
  press(GetFocus(), WM_SYSCHAR, 't');
  // Pump handles whatever the access key posted before the state is checked.
  Pump();
  EXPECT_TRUE(app->AutoPingActive);
  // Escape is no close: the window has no cancel button.
  press(GetFocus(), WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(Pump());
  EXPECT_TRUE(IsWindowVisible(window));
  // Tab from the focus on to the info button, then Enter: the dialog opens.
  SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(kInfo)), TRUE);
  ASSERT_EQ(GetFocus(), Control(kInfo));
  // Enter on the focused push button becomes its click through the dialog manager, and Loaded then
  // reports the info dialog open.
  press(Control(kInfo), WM_KEYDOWN, VK_RETURN);
  Pump();
  EXPECT_TRUE(app->Info().Loaded());
}

TEST_F(OptionsWindowTest, TheInfoDialogKeepsTheProgramAliveUntilItIsClosed) {
  SendMessageW(Control(kInfo), BM_CLICK, 0, 0);
  const HWND dialog = info->Handle();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(Text(dialog), L"Info \u00FCber Stayvo");
  RECT client{};
  GetClientRect(dialog, &client);
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // The dialog's size is given in twips, 1440 per inch, and scaled to the screen's pixels per
  // inch. At 96 dpi, 9390 gives 626 pixels and 6360 gives 424.
  EXPECT_EQ(client.right, MulDiv(9390, dpi, 1440));
  EXPECT_EQ(client.bottom, MulDiv(6360, dpi, 1440));
  // rfind from position 0 checks that the text starts with this prefix.
  EXPECT_EQ(Text(GetDlgItem(dialog, IDC_INFO_TEXT)).rfind(L"Stayvo (V1.0) \u2013 H\u00E4lt Ihre", 0),
            0u);
  std::vector<int> order;
  HWND control = GetDlgItem(dialog, IDC_INFO_BTN_UPDATE);
  // Three steps from the update button cover the dialog's three tab stops.
  for (int i = 0; i < 3; ++i) {
    order.push_back(GetDlgCtrlID(control));
    control = GetNextDlgTabItem(dialog, control, FALSE);
  }
  EXPECT_EQ(order,
            (std::vector<int>{IDC_INFO_BTN_UPDATE, IDC_INFO_BTN_MAIL, IDC_INFO_BTN_CLOSE}));

  // The exit button ends the main window; the open dialog keeps the process.
  SendMessageW(Control(kExit), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  // With the main window gone, the open dialog still holds back the quit. Closing it through its
  // close box posts the quit and unloads it.
  EXPECT_FALSE(Pump());
  PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);  // its close box
  EXPECT_TRUE(Pump());
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(app->Info().Loaded());
}

TEST_F(OptionsWindowTest, MessageBoxesAreTitledStayvoAndKeepTheirUmlauts) {
  // ShowMessage blocks in a modal box, so a second thread polls for it every 50 ms, up to 100
  // times. It reads the title and the text, then posts IDOK to close the box.
  std::atomic<bool> done{false};
  std::wstring title, text;
  std::thread reader([&] {
    for (int i = 0; i < 100 && !done; ++i) {
      // #32770 is the dialog class that message boxes use, so the box is found by that class and
      // its title.
      const HWND box = FindWindowW(L"#32770", L"Stayvo");
      if (box != nullptr) {
        wchar_t buffer[256] = L"";
        GetWindowTextW(box, buffer, 256);
        title = buffer;
        // 0xFFFF is the control ID of a message box's text label.
        GetDlgItemTextW(box, 0xFFFF, buffer, 256);
        text = buffer;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(50);
    }
  });
  ui->ShowMessage("Datei nicht l\xC3\xB6schbar: C:\\Stayvo.lnk", MessageIcon::Information);
  // done is set once ShowMessage has returned; join then waits for the polling thread to end.
  done = true;
  reader.join();
  EXPECT_EQ(title, L"Stayvo");
  EXPECT_EQ(text, L"Datei nicht l\u00F6schbar: C:\\Stayvo.lnk");
}

}  // namespace
}  // namespace stayvo::win32
