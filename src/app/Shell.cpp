#include "app/Shell.h"

#include <exception>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "util/NumberText.h"
#include "util/Paths.h"
#include "util/Platform.h"

namespace stayvo {

namespace {

std::vector<std::string> SplitAtSpaces(std::string_view text) {
  std::vector<std::string> words;
  std::size_t begin = 0;
  while (true) {
    const std::size_t space = text.find(' ', begin);
    words.emplace_back(text.substr(begin, space - begin));
    if (space == std::string_view::npos) break;
    begin = space + 1;
  }
  return words;
}

// Releases the toggle guard on every way out, so that a failure halfway
// cannot lock the switch for the rest of the run.
class GuardRelease {
 public:
  explicit GuardRelease(bool& flag) : flag_(flag) { flag_ = true; }
  ~GuardRelease() { flag_ = false; }
  GuardRelease(const GuardRelease&) = delete;
  GuardRelease& operator=(const GuardRelease&) = delete;

 private:
  bool& flag_;
};

}  // namespace

std::string IntervalEntryText(std::int32_t seconds) {
  const std::int32_t rest = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

Shell::Shell(const Ports& ports)
    : ports_(ports),
      probeWorker_(ports.probeWorker ? *ports.probeWorker : inlineWorker_),
      lookup_(ports.network),
      winsock_(lookup_, probeMessages_),
      probe_(winsock_, random_, ports.status),
      settings_(ports.profile),
      registry_(ports.registry),
      autostart_(registry_, ports.files, ports.ui),
      help_(ports.files, ports.shell, ports.ui),
      info_(ports.infoView, ports.system, help_, [this] { QuitWhenNoWindowIsOpen(); }),
      notifyIcon_(ports.tray, *this) {
  // The controls report user actions and changes made in code alike.
  DoPinkChk.onClick = [this] { Guarded([this] { ToggleAutoPing(true); }); };
  AutoStartChk.onClick = [this] { Guarded([this] { autostart_.ApplyAutoStartCheck(AutoStartChk); }); };
  IntervalList.onSelect = [this] { Guarded([this] { OnIntervalSelected(); }); };
}

template <typename Handler>
void Shell::Guarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    ReportFailure(failure.what());
  } catch (...) {
    ReportFailure("unbekannte Ursache");
  }
}

void Shell::ReportFailure(const std::string& what) {
  // One box at a time: a failure repeating every tick must not pile them up.
  if (failureShown_) return;
  failureShown_ = true;
  try {
    ports_.ui.ShowMessage("Ein unerwarteter Fehler ist aufgetreten: " + what,
                          MessageIcon::Exclamation);
  } catch (...) {
  }
  failureShown_ = false;
}

void Shell::Load() {
  Guarded([this] { RunLoadSequence(); });
}

void Shell::RunLoadSequence() {
  HideBanner();
  Form1.SetCaption(kProductName);
  TrayTip = std::string(kProductName) + kTrayTipSuffix;
  Form1.SetIconPicture(kWindowIconPicture);
  FillIntervalList();
  autostart_.InitAutoStartCheck(AutoStartChk);
  random_.Seed(ports_.system.SecondsSinceMidnight());
  notifyIcon_.HookWindow(ports_.ui.MainWindowHandle());
  notifyIcon_.NotifyIconAdd(kTrayIconId, ports_.ui.ImageListIcon(kTrayOffPicture), TrayTip);
  Form1.Hide();
  AutoPingAtStart();
}

void Shell::HideBanner() { Image2.SetVisible(false); }

void Shell::OnTick() {
  Guarded([this] { Tick(); });
}

void Shell::Tick() {
  // The tick is the main window's: once it is unloaded (the info dialog may
  // keep the process a while longer) nothing is sent any more.
  if (!mainWindowOpen_ || !AutoPingActive) return;
  // A tick that falls due while a probe is under way (on the worker, or its
  // message box still open) is dropped and does not count.
  if (probeRunning_) return;
  if (TickCount == 0) StartProbe();
  if (TickCount == std::numeric_limits<std::int16_t>::max()) {
    throw std::overflow_error("Überlauf des Tick-Zählers");
  }
  ++TickCount;
  if (TickCount >= IntervalTicks) TickCount = 0;
}

void Shell::StartProbe() {
  probeRunning_ = true;
  try {
    probeWorker_.Run([this] { RunProbeCycle(); }, [this] { FinishProbe(); });
  } catch (...) {
    probeRunning_ = false;
    throw;
  }
}

// On the worker: touches no window and no control model.
void Shell::RunProbeCycle() {
  try {
    probe_.ProbeOnce();
  } catch (const std::exception& failure) {
    probeFailure_ = failure.what();
  } catch (...) {
    probeFailure_ = "unbekannte Ursache";
  }
}

// Back on the GUI thread: the probe counts as under way until its boxes are
// closed, so they never pile up.
void Shell::FinishProbe() {
  GuardRelease running(probeRunning_);
  // No structured binding: clang 14 cannot capture one in a lambda.
  for (const auto& message : probeMessages_.Take()) {
    Guarded([&] { ports_.ui.ShowMessage(message.first, message.second); });
  }
  if (!probeFailure_.empty()) ReportFailure(std::exchange(probeFailure_, {}));
}

bool Shell::OnCloseRequest(CloseReason reason) {
  if (reason == CloseReason::UserClose) {
    Guarded([this] { Form1.Hide(); });
    return false;
  }
  if (mainWindowOpen_) {
    mainWindowOpen_ = false;
    Guarded([this] { Unload(); });
    QuitWhenNoWindowIsOpen();
  }
  return true;
}

void Shell::Unload() {
  notifyIcon_.NotifyIconDelete(kTrayIconId);
  notifyIcon_.UnhookWindow();
  // A lookup in flight is given up at once; an echo ends within its wait.
  lookup_.Cancel();
  probeWorker_.Stop();
}

void Shell::QuitWhenNoWindowIsOpen() {
  if (!mainWindowOpen_ && !info_.Loaded()) ports_.ui.Quit();
}

void Shell::OnButtonClick(int index) {
  Guarded([this, index] {
    switch (index) {
      case kExitButton: ports_.ui.UnloadMainWindow(); break;
      case kHideButton: Form1.Hide(); break;
      case kInfoButton: info_.ShowInfo(); break;
      case kHelpButton: help_.ShowHelp("", false); break;
      default: break;
    }
  });
}

void Shell::OnLogoClick() {
  Guarded([this] { help_.OpenMakerSite(); });
}

void Shell::OnBannerClick() {
  Guarded([this] { help_.OpenPartnerSite(); });
}

void Shell::OnInfoButtonClick(int index) {
  Guarded([this, index] { info_.OnButtonClick(index); });
}

void Shell::OnInfoLogoClick() {
  Guarded([this] { info_.OnLogoClick(); });
}

void Shell::OnInfoCloseBox() {
  Guarded([this] { info_.OnCloseBox(); });
}

std::intptr_t Shell::OnWindowMessage(NativeHandle window, std::uint32_t message,
                                     std::uintptr_t wParam, std::intptr_t lParam) {
  std::intptr_t result = 0;
  Guarded([&] { result = notifyIcon_.TrayWindowProc(window, message, wParam, lParam); });
  return result;
}

void Shell::OnTrayLeftClick(std::uint32_t) { ToggleAutoPing(false); }

void Shell::OnTrayRightClick(std::uint32_t) { Form1.Show(); }

void Shell::FillIntervalList() {
  const auto words = SplitAtSpaces(kIntervalLiteral);
  const int upperBound = static_cast<int>(words.size()) - 1;
  IntervalSeconds.assign(words.size(), 0);
  for (int i = 0; i <= upperBound; ++i) {
    IntervalSeconds[i] = RoundToInt32(ReadNumber(words[i])).value_or(0);
    IntervalList.AddItem(IntervalEntryText(IntervalSeconds[i]));
  }
  const std::string fileName = AppDir(ports_.files) + kProductName + ".ini";
  const std::string saved = settings_.IniRead("Options", "Interval", "-1", fileName);
  // A number beyond 32 bits counts as outside the table, like any other.
  int index = RoundToInt32(ReadNumber(saved)).value_or(-1);
  if (index > upperBound || index < 0) index = kFallbackIntervalIndex;
  IntervalList.SetListIndex(index);
}

void Shell::OnIntervalSelected() {
  const int index = IntervalList.ListIndex();
  IntervalTicks = static_cast<std::int16_t>(IntervalSeconds.at(index));
  settings_.IniWrite("Options", "Interval", std::to_string(index), "");
}

void Shell::ToggleAutoPing(bool keepCheckBox) {
  if (toggleBusy_) return;
  GuardRelease busy(toggleBusy_);
  AutoPingActive = !AutoPingActive;
  int picture = kTrayOffPicture;
  if (AutoPingActive) {
    TickCount = 0;
    picture = kTrayOnPicture;
  }
  notifyIcon_.NotifyIconModify(kTrayIconId, ports_.ui.ImageListIcon(picture), TrayTip);
  if (!keepCheckBox) DoPinkChk.SetValue(DoPinkChk.Value() ^ 1);
}

void Shell::AutoPingAtStart() {
  const std::string setting = settings_.IniRead("Options", "PingOnStartup", "0", "");
  if (ReadNumber(setting) != 0.0) ToggleAutoPing(false);
}

}  // namespace stayvo
