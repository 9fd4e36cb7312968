#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "Fakes.h"

namespace stayvo {
namespace {

using testing::ShellFixture;

struct ShellTest : ::testing::Test, ShellFixture {
  // Probes seen by the network fake.
  int Probes() const { return network.starts; }
  void Start(const std::string& ini = "") {
    if (!ini.empty()) profile.files[IniPath()] = ini;
    app.Load();
  }
};

TEST_F(ShellTest, LoadRunsItsStepsInOrderAndEndsHidden) {
  app.Form1.Show();
  // The steps that touch only control models show up through their listeners.
  app.Image2.changed.Subscribe([&] { log.push_back("banner:" + std::to_string(app.Image2.Visible())); });
  app.Form1.changed.Subscribe([&] {
    log.push_back("window:" + app.Form1.Caption() + "/" + std::to_string(app.Form1.IconPicture()) +
                  "/" + std::to_string(app.Form1.Visible()));
  });
  app.IntervalList.changed.Subscribe(
      [&] { log.push_back("list:" + std::to_string(app.IntervalList.ListIndex())); });
  app.DoPinkChk.changed.Subscribe([&] { log.push_back("timer-box:" + std::to_string(app.DoPinkChk.Value())); });
  Start("[Options]\nPingOnStartup=1\n");
  std::vector<std::string> expected = {
      "banner:0",
      "window:Stayvo/0/1",
      "window:Stayvo/1/1",
  };
  for (int item = 0; item < 17; ++item) expected.push_back("list:-1");
  const std::vector<std::string> rest = {
      "ini-read:Interval@" + IniPath(),
      "list:6",
      "ini-write:Interval=6@" + IniPath(),
      "reg-open:SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
      "reg-open:SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
      "seed",
      "hook",
      "tray-add",
      "window:Stayvo/1/0",
      "ini-read:PingOnStartup@" + IniPath(),
      "tray-modify",
      "timer-box:1",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(app.Image2.Visible());
  EXPECT_EQ(app.Form1.Caption(), "Stayvo");
  EXPECT_EQ(app.Form1.IconPicture(), 1);
  EXPECT_FALSE(app.Form1.Visible());
  EXPECT_EQ(app.TrayTip, "Stayvo - Links: AutoPing an/aus. Rechts: Optionen");
  EXPECT_EQ(tray.hookedWindow, testing::FakeUi::kMainWindow);
  EXPECT_EQ(tray.calls[0].second.szTip, app.TrayTip);
  EXPECT_EQ(tray.calls[0].second.hIcon, testing::FakeUi::kIconBase + 3);
  EXPECT_EQ(LastTrayPicture(), 2u);
  EXPECT_EQ(app.DoPinkChk.Value(), 1);
  EXPECT_TRUE(app.AutoPingActive);
}

TEST_F(ShellTest, IntervalListEntriesAndTable) {
  Start();
  const std::vector<std::string> texts = {"0:01", "0:02", "0:03", "0:05", "0:10", "0:15",
                                          "0:30", "0:45", "1:00", "1:30", "2:00", "3:00",
                                          "4:00", "5:00", "10:00", "15:00", "30:00"};
  EXPECT_EQ(app.IntervalList.Items(), texts);
  EXPECT_EQ(app.IntervalSeconds.size(), 17u);
  EXPECT_EQ(app.IntervalSeconds.back(), 1800);
}

TEST_F(ShellTest, SavedIntervalIsRestoredOrFallsBackAndIsWrittenBack) {
  struct Case {
    std::string ini;
    int index;
    int ticks;
  };
  const std::vector<Case> cases = {
      {"", 6, 30},
      {"[Options]\nInterval=16\n", 16, 1800},
      {"[Options]\nInterval=17\n", 6, 30},
      {"[Options]\nInterval=-1\n", 6, 30},
      {"[Options]\nInterval=2.5\n", 2, 3},
      {"[Options]\nInterval=3.5\n", 4, 10},
      {"[Options]\nInterval=16.5\n", 16, 1800},
      {"[Options]\nInterval=16.6\n", 6, 30},
      {"[Options]\nInterval=-0.5\n", 0, 1},
      {"[Options]\nInterval=12abc\n", 12, 240},
      {"[Options]\nInterval=abc\n", 0, 1},
      {"[Options]\nInterval=\n", 0, 1},  // present but empty differs from missing
      {"[Options]\nInterval\n", 6, 30},  // without "=" no key at all: missing
      {"[Options]\nInterval=1e99\n", 6, 30},
      {"[Options]\nInterval=99999999999\n", 6, 30},
      {"[Options]\nInterval=0x10\n", 0, 1},
      {"[options]\ninterval = 7\n", 7, 45},
  };
  for (const auto& c : cases) {
    ShellFixture f;
    if (!c.ini.empty()) f.profile.files[f.IniPath()] = c.ini;
    f.app.Load();
    EXPECT_EQ(f.app.IntervalList.ListIndex(), c.index) << c.ini;
    EXPECT_EQ(f.app.IntervalTicks, c.ticks) << c.ini;
    EXPECT_EQ(ProfileLookup(f.profile.files[f.IniPath()], "Options", "Interval"),
              std::to_string(c.index))
        << c.ini;
  }
}

TEST_F(ShellTest, ReadOnlySettingsKeepTheChoiceForTheRun) {
  profile.readOnly = true;
  Start();
  app.IntervalList.SetListIndex(3);
  EXPECT_EQ(app.IntervalTicks, 5);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ShellTest, SelectionWhileRunningChangesTicksNotTheCount) {
  Start("[Options]\nInterval=6\nPingOnStartup=1\n");
  Ticks(5);
  EXPECT_EQ(app.TickCount, 5);
  app.IntervalList.SetListIndex(8);
  EXPECT_EQ(app.IntervalTicks, 60);
  EXPECT_EQ(app.TickCount, 5);
  EXPECT_EQ(ProfileLookup(profile.files[IniPath()], "Options", "Interval"), "8");
}

TEST_F(ShellTest, TrayLeftClickFlipsFlagPictureAndCheckBoxOnce) {
  Start();
  int clicks = 0;
  app.DoPinkChk.changed.Subscribe([&] { ++clicks; });
  app.DoPinkChk.changed.Subscribe([&] { log.push_back("timer-box"); });
  log.clear();
  TrayMessage(kWmLButtonDown);
  EXPECT_TRUE(app.AutoPingActive);
  EXPECT_EQ(app.DoPinkChk.Value(), 1);
  EXPECT_EQ(LastTrayPicture(), 2u);
  // The icon changes before the check box follows.
  EXPECT_EQ(log, (std::vector<std::string>{"tray-modify", "timer-box"}));
  TrayMessage(kWmLButtonDblClk);  // the double click's second press does nothing
  EXPECT_TRUE(app.AutoPingActive);
  TrayMessage(kWmLButtonDown);
  EXPECT_FALSE(app.AutoPingActive);
  EXPECT_EQ(app.DoPinkChk.Value(), 0);
  EXPECT_EQ(LastTrayPicture(), 3u);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "tray-modify"), 2);
}

TEST_F(ShellTest, CheckBoxClickSwitchesAndTheTrayFollows) {
  Start();
  app.DoPinkChk.UserClick();
  EXPECT_TRUE(app.AutoPingActive);
  EXPECT_EQ(app.DoPinkChk.Value(), 1);
  EXPECT_EQ(LastTrayPicture(), 2u);
  app.DoPinkChk.UserClick();
  EXPECT_FALSE(app.AutoPingActive);
  EXPECT_EQ(LastTrayPicture(), 3u);
}

TEST_F(ShellTest, PingOnStartupValues) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"1", true},  {"-1", true}, {"2", true},     {"0.4", true}, {"0", false},
      {"", false},  {"abc", false}, {" 0", false}, {"1e-999", false},
  };
  for (const auto& [value, on] : cases) {
    ShellFixture f;
    f.profile.files[f.IniPath()] = "[Options]\nPingOnStartup=" + value + "\n";
    f.app.Load();
    EXPECT_EQ(f.app.AutoPingActive, on) << value;
    EXPECT_EQ(f.app.DoPinkChk.Value(), on ? 1 : 0) << value;
    // The first tick after start probes when on.
    f.Ticks(1);
    EXPECT_EQ(f.network.starts, on ? 1 : 0) << value;
  }
  ShellFixture missing;
  missing.app.Load();
  EXPECT_FALSE(missing.app.AutoPingActive);
}

TEST_F(ShellTest, RightClickShowsTheWindowAndCloseBoxOnlyHidesIt) {
  Start("[Options]\nPingOnStartup=1\n");
  TrayMessage(kWmRButtonDown);
  EXPECT_TRUE(app.Form1.Visible());
  EXPECT_FALSE(app.OnCloseRequest(CloseReason::UserClose));
  EXPECT_FALSE(app.Form1.Visible());
  TrayMessage(kWmRButtonDblClk);
  EXPECT_FALSE(app.Form1.Visible());
  TrayMessage(kWmRButtonDown);
  app.OnButtonClick(kHideButton);
  EXPECT_FALSE(app.Form1.Visible());
  // Probing goes on and the icon stays.
  Ticks(1);
  EXPECT_EQ(Probes(), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "tray-delete"), 0);
}

TEST_F(ShellTest, EveryOtherCloseReasonUnloadsAndQuits) {
  for (const auto reason :
       {CloseReason::ProgramClose, CloseReason::SessionEnd, CloseReason::TaskManager}) {
    ShellFixture f;
    f.profile.files[f.IniPath()] = "[Options]\nPingOnStartup=1\n";
    f.app.Load();
    f.log.clear();
    EXPECT_TRUE(f.app.OnCloseRequest(reason));
    EXPECT_EQ(f.log, (std::vector<std::string>{"tray-delete", "unhook", "quit"}));
    EXPECT_EQ(f.tray.restored.second, testing::FakeTray::kPreviousProc);
    // A second request (a signal during the unload) does not unload again.
    EXPECT_TRUE(f.app.OnCloseRequest(reason));
    EXPECT_EQ(f.ui.quits, 1);
  }
}

TEST_F(ShellTest, ExitButtonAsksForTheProgramsOwnUnload) {
  Start();
  app.OnButtonClick(kExitButton);
  EXPECT_EQ(ui.unloadRequests, 1);
  app.OnButtonClick(4);  // no such button
  EXPECT_EQ(ui.unloadRequests, 1);
}

TEST_F(ShellTest, OpenInfoDialogKeepsTheProcessUntilItCloses) {
  Start("[Options]\nInterval=0\nPingOnStartup=1\n");
  Ticks(1);
  ASSERT_EQ(Probes(), 1);
  app.OnButtonClick(kInfoButton);
  EXPECT_TRUE(app.OnCloseRequest(CloseReason::ProgramClose));
  EXPECT_EQ(ui.quits, 0);
  // The tick belongs to the unloaded window: no more echoes from a program
  // that has no tray icon left to stop them.
  for (int i = 0; i < 3; ++i) Ticks(1);
  EXPECT_EQ(Probes(), 1);
  app.OnInfoButtonClick(kInfoCloseButton);
  EXPECT_EQ(ui.quits, 1);
}

TEST_F(ShellTest, ToggleGuardIsReleasedWhenASwitchFails) {
  // The first icon change fails halfway through the switch.
  struct Failing : testing::FakeTray {
    using FakeTray::FakeTray;
    bool fail = true;
    bool ShellNotifyIcon(std::uint32_t message, const NotifyIconRecord& record) override {
      if (message == kNimModify && fail) {
        fail = false;
        throw std::runtime_error("Symbol nicht änderbar");
      }
      return FakeTray::ShellNotifyIcon(message, record);
    }
  };
  ShellFixture base;
  testing::EventLog log2;
  Failing failing(log2);
  Shell shell(Ports{base.ui, base.network, base.sink, base.profile, base.registry, base.files,
                    base.system, base.shell, failing, base.infoView});
  shell.Load();
  shell.OnWindowMessage(1, kTrayCallbackMessage, 0, kWmLButtonDown);
  ASSERT_EQ(base.ui.messages.size(), 1u);
  EXPECT_NE(base.ui.messages[0].first.find("Symbol nicht änderbar"), std::string::npos);
  // The check box still switches afterwards.
  shell.DoPinkChk.UserClick();
  EXPECT_EQ(shell.DoPinkChk.Value(), 1);
  EXPECT_EQ(failing.calls.back().first, kNimModify);
}

// The probe's box is part of the probe: the ticks while it is open start no
// probe inside it, and make up one pending tick once it is closed.
TEST_F(ShellTest, TicksDuringAProbesMessageBoxAreOnePendingTick) {
  Start("[Options]\nInterval=0\nPingOnStartup=1\n");
  network.cleanupResult = 1;  // every probe ends in the cleanup warning box
  int boxes = 0;
  std::vector<int> probesWhileShown;
  ui.onMessage = [&] {
    probesWhileShown.push_back(Probes());
    // Ticks delivered while the first box is open.
    if (boxes++ == 0) Ticks(3);
  };
  Ticks(1);
  // The first box held the probe of tick 1; the pending tick after it probed
  // once more (0:01) and showed the second box, during which no tick fell due.
  EXPECT_EQ(probesWhileShown, (std::vector<int>{1, 2}));
  EXPECT_EQ(Probes(), 2);
  EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(ShellTest, EscapedFailureShowsOneBoxAndTheProgramGoesOn) {
  Start("[Options]\nInterval=0\nPingOnStartup=1\n");
  network.onSend = [] { throw std::runtime_error("kaputt"); };
  int open = 0, mostOpen = 0, shown = 0;
  ui.onMessage = [&] {
    ++shown;
    mostOpen = std::max(mostOpen, ++open);
    // Ticks while the box is open: the same failure again, later.
    if (shown == 1) Ticks(2);
    --open;
  };
  Ticks(1);
  EXPECT_EQ(mostOpen, 1);  // never a second box over the first
  EXPECT_NE(ui.messages[0].first.find("kaputt"), std::string::npos);
  network.onSend = nullptr;
  ui.onMessage = nullptr;
  Ticks(1);
  EXPECT_EQ(sink.texts.back(), "[192.0.2.7] = 38 ms");
}

// A failure in the catch-up (here the probe cannot be handed to its worker)
// is shown, and the timer is armed again all the same: the next tick tries
// anew.
TEST_F(ShellTest, TimerIsArmedAgainAfterAFailureInTheCatchUp) {
  struct FailingOnce : ProbeWorkerPort {
    int refusals = 1;
    void Run(std::function<void()> work, std::function<void()> done) override {
      if (refusals > 0) {
        --refusals;
        throw std::bad_alloc();
      }
      work();
      done();
    }
    void Stop() override {}
  } worker;
  Shell program(Ports{ui, network, sink, profile, registry, files, system, shell, tray, infoView,
                      &worker});
  profile.files[IniPath()] = "[Options]\nInterval=6\nPingOnStartup=1\n";
  program.Load();
  ASSERT_EQ(ui.tickTimer, 1000u);
  system.nowMs += 1000;
  ui.tickTimer.reset();  // the single shot has fired
  program.OnTickTimer();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(network.starts, 0);
  EXPECT_EQ(program.TickCount, 0);  // the failed tick did not count
  EXPECT_EQ(ui.tickTimer, 1000u);  // armed for the next tick, which probes
  system.nowMs += 1000;
  program.OnTickTimer();
  EXPECT_EQ(network.starts, 1);
  EXPECT_EQ(program.TickCount, 1);
  EXPECT_EQ(ui.tickTimer, 30000u);  // tick 32
}

// The timer is armed only for the tick on which the next probe falls due.
TEST_F(ShellTest, TimerRunsOnlyWhileAutoPingIsOnAndSleepsUntilTheNextProbe) {
  Start("[Options]\nInterval=16\n");  // 30:00
  EXPECT_EQ(ui.tickTimer, std::nullopt);
  system.nowMs += 400;
  TrayMessage(kWmLButtonDown);  // on: the next grid tick probes
  EXPECT_EQ(ui.tickTimer, 600u);
  system.nowMs += 600;
  app.OnTickTimer();
  EXPECT_EQ(Probes(), 1);
  EXPECT_EQ(ui.tickTimer, 1800u * 1000);  // the next probe, 30 minutes on
  system.nowMs += 1800 * 1000;
  app.OnTickTimer();
  EXPECT_EQ(Probes(), 2);
  TrayMessage(kWmLButtonDown);  // off: no timer at all
  EXPECT_EQ(ui.tickTimer, std::nullopt);
  app.OnTickTimer();
  EXPECT_EQ(ui.tickTimer, std::nullopt);
}

TEST_F(ShellTest, TimerFiringEarlyOrLateKeepsTheGrid) {
  Start("[Options]\nInterval=6\nPingOnStartup=1\n");
  // Early (a timer that counted time our clock did not, a sleep of the
  // machine): nothing is due yet, it is armed again for the rest.
  system.nowMs += 700;
  app.OnTickTimer();
  EXPECT_EQ(Probes(), 0);
  EXPECT_EQ(ui.tickTimer, 300u);
  // Late by minutes (a stalled machine): one probe, no probes made up.
  system.nowMs += 300 + 125 * 1000;
  app.OnTickTimer();
  EXPECT_EQ(Probes(), 1);
  EXPECT_EQ(app.TickCount, 1);
  EXPECT_EQ(ui.tickTimer, 30000u);
}

}  // namespace
}  // namespace stayvo
