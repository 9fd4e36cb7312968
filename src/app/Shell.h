#pragma once
// The program's shell: the shared state, the start-up sequence, the
// one-second tick, the auto-ping switch, the interval list, the options
// window's handlers and the way the program ends. Platform front ends feed
// their events in here and draw the control models.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/OptionsLayout.h"
#include "app/Settings.h"
#include "app/TickGrid.h"
#include "ui/Controls.h"
#include "ui/UiPort.h"
#include "info/Help.h"
#include "info/InfoDialog.h"
#include "probe/LookupDeadline.h"
#include "probe/Probe.h"
#include "probe/ProbeWorker.h"
#include "settings/Autostart.h"
#include "settings/IniSettings.h"
#include "tray/NotifyIcon.h"

namespace stayvo {

// The shell counts intervals in ticks of one second each. The ticks lie on
// a grid that starts when the load sequence ends; the timer is armed only
// for the tick on which the next probe falls due, and the ticks in between
// are counted when something needs the count. Ticks that fall due while a
// probe is under way are one pending tick, handled when the probe ends.
inline constexpr int kTickMilliseconds = 1000;
inline constexpr const char* kTrayTipSuffix = " - Links: AutoPing an/aus. Rechts: Optionen";
inline constexpr std::uint32_t kTrayIconId = 0;

// Everything the shell needs from the platform.
struct Ports {
  UiPort& ui;
  NetworkPort& network;
  StatusSink& status;
  ProfilePort& profile;
  RegistryPort& registry;
  FileSystemPort& files;
  SystemPort& system;
  ShellPort& shell;
  TrayPort& tray;
  InfoDialogView& infoView;
  // Where probes run; none: on the calling thread (tests).
  ProbeWorkerPort* probeWorker = nullptr;
  // The network above, owned together with the lookup helpers: one left
  // behind may outlive the shell. None: the caller keeps the network until
  // every lookup has returned (tests).
  std::shared_ptr<NetworkPort> networkOwner = nullptr;
};

std::string IntervalEntryText(std::int32_t seconds);

class Shell : public TrayHandlers {
 public:
  explicit Shell(const Ports& ports);
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Events from the platform. Each runs to its end; a failure that escapes
  // is shown in one message box and the program goes on.
  void Load();
  // The tick timer fired: every tick due by now is handled, then, in a step
  // of its own, the timer is armed for the next probe.
  void OnTickTimer();
  // True when the request went through: the unload has run and the window
  // may be destroyed. False when it only hid the window.
  bool OnCloseRequest(CloseReason reason);
  void OnButtonClick(int index);
  void OnLogoClick();
  void OnBannerClick();
  std::intptr_t OnWindowMessage(NativeHandle window, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam);
  void OnInfoButtonClick(int index);
  void OnInfoLogoClick();
  void OnInfoCloseBox();
  // The handlers above as the info dialog's views and the tray hook take them.
  InfoHandlers InfoDialogHandlers();
  std::function<std::intptr_t(NativeHandle, std::uint32_t, std::uintptr_t, std::intptr_t)>
  WindowProcedure();

  // The handlers the tray hook calls.
  void OnTrayLeftClick(std::uint32_t id) override;
  void OnTrayRightClick(std::uint32_t id) override;

  void FillIntervalList();
  void ToggleAutoPing(bool keepCheckBox);

  // The options window and its controls.
  WindowModel Form1;         // the options window
  CheckBox DoPinkChk;        // the "Timer aktiv" box: auto-ping on or off
  CheckBox AutoStartChk;     // start with the session
  DropDownList IntervalList;
  VisibleFlag Image2;        // the partner banner, hidden at start-up

  // Shared state.
  bool AutoPingActive = false;
  std::int16_t IntervalTicks = 0;
  std::int16_t TickCount = 0;
  std::vector<std::int32_t> IntervalSeconds;
  std::string TrayTip;

  bool MainWindowOpen() const { return mainWindowOpen_; }
  InfoDialog& Info() { return info_; }
  IniSettings& Settings() { return settings_; }

 private:
  template <typename Handler>
  void Guarded(Handler&& handler);
  void ReportFailure(const std::string& what);

  void RunLoadSequence();
  void StartTickGrid();
  std::int64_t TicksDueByNow();
  void CatchUpTicks();
  void HandlePendingTick();
  void HandleTick();
  void CountTick();
  void ArmTickTimer();
  void StartProbe();
  void RunProbeCycle();
  void FinishProbe();
  void Unload();
  void HideBanner();
  void AutoPingAtStart();
  void OnIntervalSelected();
  void QuitWhenNoWindowIsOpen();

  Ports ports_;
  InlineProbeWorker inlineWorker_;
  ProbeWorkerPort& probeWorker_;
  LookupDeadline lookup_;
  // The probe's message boxes wait here until it is back on the GUI thread.
  DeferredMessages probeMessages_;
  std::string probeFailure_;
  GenericWinsockModule winsock_;
  RandomGenerator random_;
  Probe probe_;
  IniSettings settings_;
  Registry registry_;
  Autostart autostart_;
  Help help_;
  InfoDialog info_;
  NotifyIcon notifyIcon_;

  std::optional<TickGrid> grid_;  // none until the load sequence has ended

  bool toggleBusy_ = false;
  bool probeRunning_ = false;
  bool failureShown_ = false;
  bool mainWindowOpen_ = true;
};

}  // namespace stayvo
