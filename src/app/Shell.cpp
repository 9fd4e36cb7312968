#include "app/Shell.h"

#include <algorithm>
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
      lookup_(ports.networkOwner
                  ? ports.networkOwner
                  : std::shared_ptr<NetworkPort>(std::shared_ptr<void>(), &ports.network)),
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
  Guarded([this] { StartTickGrid(); });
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

void Shell::StartTickGrid() {
  grid_.emplace(ports_.system.MonotonicMilliseconds(), kTickMilliseconds);
  ArmTickTimer();
}

void Shell::OnTickTimer() {
  // Two steps: whatever fails in the catch-up, the timer is armed again.
  Guarded([this] { CatchUpTicks(); });
  Guarded([this] { ArmTickTimer(); });
}

std::int64_t Shell::TicksDueByNow() { return grid_->DueBy(ports_.system.MonotonicMilliseconds()); }

// Handles, one by one, the ticks that have fallen due since the last time,
// exactly as a one-second timer would have delivered them to a free thread.
void Shell::CatchUpTicks() {
  // The tick is the main window's: once it is unloaded (the info dialog may
  // keep the process a while longer) nothing is sent any more. While a probe
  // is under way the ticks due wait for its end, as one pending tick.
  if (!grid_ || !mainWindowOpen_ || probeRunning_) return;
  const std::int64_t due = TicksDueByNow();
  while (grid_->Handled() < due) {
    // Off: every tick until now changes nothing.
    if (!AutoPingActive) {
      grid_->PassUntil(due);
      return;
    }
    grid_->HandleNext();
    if (TickCount == 0) {
      // The timer fired late (a stalled machine): the ticks after the
      // probe's fell due while nothing ran and are not made up; later ticks
      // keep the grid.
      grid_->PassUntil(due);
      HandleTick();
      return;
    }
    HandleTick();
  }
}

// At the end of a probe: the ticks that fell due while it ran are delivered
// as one pending tick, now, as a one-second timer delivers one after a busy
// spell. A probe that ended before the next tick leaves none.
void Shell::HandlePendingTick() {
  if (!grid_ || !mainWindowOpen_ || probeRunning_) return;
  const std::int64_t due = TicksDueByNow();
  if (grid_->Handled() >= due) return;
  grid_->PassUntil(due);
  if (AutoPingActive) HandleTick();
}

// The tick handler: a count of 0 probes; the tick counts, and the count
// wraps to 0 on reaching the interval. The tick is counted before the probe
// starts (a probe changes no count): the probe's end, and its pending tick,
// find it counted.
void Shell::HandleTick() {
  if (TickCount != 0) {
    CountTick();
    return;
  }
  CountTick();
  try {
    StartProbe();
  } catch (...) {
    TickCount = 0;  // the probe failed to start: the tick did not happen
    throw;
  }
}

void Shell::CountTick() {
  if (TickCount == std::numeric_limits<std::int16_t>::max()) {
    throw std::overflow_error("Überlauf des Tick-Zählers");
  }
  ++TickCount;
  if (TickCount >= IntervalTicks) TickCount = 0;
}

// Arms the timer for the tick on which the next probe falls due; with
// auto-ping off, or while a probe is under way, no timer runs.
void Shell::ArmTickTimer() {
  if (!grid_) return;
  if (!mainWindowOpen_ || !AutoPingActive || probeRunning_) {
    ports_.ui.StopTickTimer();
    return;
  }
  // A count of 0 probes on the next tick; otherwise the count wraps to 0 on
  // the tick that reaches the interval, and the tick after it probes.
  std::int64_t ticksAhead = 1;
  if (TickCount != 0) ticksAhead = std::max<std::int64_t>(1, IntervalTicks - TickCount) + 1;
  ports_.ui.ArmTickTimer(grid_->DelayUntil(ticksAhead, ports_.system.MonotonicMilliseconds()));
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
  {
    GuardRelease running(probeRunning_);
    for (const auto& message : probeMessages_.Take()) {
      Guarded([&] { ports_.ui.ShowMessage(message.first, message.second); });
    }
    if (!probeFailure_.empty()) ReportFailure(std::exchange(probeFailure_, {}));
  }
  Guarded([this] { HandlePendingTick(); });
  Guarded([this] { ArmTickTimer(); });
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
  ports_.ui.StopTickTimer();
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
  const std::string saved = settings_.IniRead(kIntervalSetting, fileName);
  // A number beyond 32 bits counts as outside the table, like any other.
  int index = RoundToInt32(ReadNumber(saved)).value_or(-1);
  if (index > upperBound || index < 0) index = kFallbackIntervalIndex;
  IntervalList.SetListIndex(index);
}

void Shell::OnIntervalSelected() {
  const int index = IntervalList.ListIndex();
  // The ticks so far count against the interval they fell in.
  CatchUpTicks();
  IntervalTicks = static_cast<std::int16_t>(IntervalSeconds.at(index));
  settings_.IniWrite(kIntervalSetting, std::to_string(index), "");
  ArmTickTimer();
}

void Shell::ToggleAutoPing(bool keepCheckBox) {
  if (toggleBusy_) return;
  GuardRelease busy(toggleBusy_);
  CatchUpTicks();
  AutoPingActive = !AutoPingActive;
  int picture = kTrayOffPicture;
  if (AutoPingActive) {
    TickCount = 0;
    picture = kTrayOnPicture;
  }
  // Armed before the icon changes: a failing icon must not stop the schedule.
  ArmTickTimer();
  notifyIcon_.NotifyIconModify(kTrayIconId, ports_.ui.ImageListIcon(picture), TrayTip);
  if (!keepCheckBox) DoPinkChk.SetValue(DoPinkChk.Value() ^ 1);
}

void Shell::AutoPingAtStart() {
  const std::string setting = settings_.IniRead(kPingOnStartupSetting, "");
  if (ReadNumber(setting) != 0.0) ToggleAutoPing(false);
}

InfoHandlers Shell::InfoDialogHandlers() {
  return {[this](int index) { OnInfoButtonClick(index); }, [this] { OnInfoLogoClick(); },
          [this] { OnInfoCloseBox(); }};
}

std::function<std::intptr_t(NativeHandle, std::uint32_t, std::uintptr_t, std::intptr_t)>
Shell::WindowProcedure() {
  return [this](NativeHandle window, std::uint32_t message, std::uintptr_t wParam,
                std::intptr_t lParam) { return OnWindowMessage(window, message, wParam, lParam); };
}

}  // namespace stayvo
