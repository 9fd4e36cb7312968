// The tick schedule: the grid's arithmetic, and which ticks probe, the
// program against a model of a one-second timer on one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Fakes.h"
#include "app/TickGrid.h"

namespace stayvo {
namespace {

using testing::Probes;
using testing::ShellFixture;

// ----- the grid -----

TEST(TickGridTest, TicksDueByAMoment) {
  struct Row {
    std::int64_t startMs;
    std::int64_t nowMs;
    std::int64_t due;
  };
  const std::int64_t far = std::int64_t{1} << 50;  // some 35 000 years of milliseconds
  const std::vector<Row> rows = {
      {5000, 4999, 0},  // a clock that stands before the start
      {5000, -far, 0},
      {5000, 5000, 0},
      {5000, 5999, 0},
      {5000, 6000, 1},  // a tick is due the moment it falls due
      {5000, 7500, 2},
      {5000, 5000 + 1800 * 1000, 1800},
      {-3000, -1000, 2},  // a clock that counts from below zero
      {0, far, far / 1000},
      {far, far + 86'400'000, 86'400},
  };
  for (const auto& row : rows) {
    const TickGrid grid(row.startMs, 1000);
    EXPECT_EQ(grid.DueBy(row.nowMs), row.due) << row.startMs << " " << row.nowMs;
  }
}

TEST(TickGridTest, DelayUntilATick) {
  struct Row {
    std::int64_t handled;
    std::int64_t ahead;
    std::int64_t nowMs;
    std::uint32_t delay;
  };
  const std::int64_t start = 5000;
  const std::vector<Row> rows = {
      {0, 1, 5000, 1000},
      {0, 1, 5400, 600},
      {0, 1, 5999, 1},
      {0, 1, 6000, 1},        // due now: fires at once
      {0, 1, 9000, 1},        // overdue: fires at once
      {5, 1, 10000, 1000},
      {5, 26, 10000, 26000},  // 0:30 with a count of 5: wraps after 25, probes on the next
      {0, 1801, 5000, 1801000},
      {0, 3'000'000, 5000, TickGrid::kLongestDelayMs},  // longer than a timer takes
      {std::int64_t{1} << 40, 1, start + (std::int64_t{1} << 40) * 1000 + 250, 750},
  };
  for (const auto& row : rows) {
    TickGrid grid(start, 1000);
    grid.PassUntil(row.handled);
    EXPECT_EQ(grid.DelayUntil(row.ahead, row.nowMs), row.delay)
        << row.handled << " " << row.ahead << " " << row.nowMs;
  }
}

TEST(TickGridTest, HandledTicksOnlyGoForward) {
  TickGrid grid(0, 1000);
  EXPECT_EQ(grid.Handled(), 0);
  grid.HandleNext();
  grid.HandleNext();
  EXPECT_EQ(grid.Handled(), 2);
  grid.PassUntil(7);
  EXPECT_EQ(grid.Handled(), 7);
  grid.PassUntil(3);  // never back
  EXPECT_EQ(grid.Handled(), 7);
  grid.HandleNext();
  EXPECT_EQ(grid.Handled(), 8);
}

// ----- the schedule: model against program -----

const std::vector<std::int16_t> kSeconds = {1,   2,   3,   5,   10,  15,  30,  45, 60,
                                            90,  120, 180, 240, 300, 600, 900, 1800};

// What the user does, at a moment counted from the grid's start (the end of
// the load sequence).
struct Action {
  std::int64_t atMs;
  int select = -1;  // an entry chosen in the interval list; -1: a left click on the tray icon
};

struct Scenario {
  const char* what;
  int interval;         // the list index saved in the settings file
  bool pingOnStartup;   // otherwise auto-ping starts off
  std::int64_t probeMs; // how long every probe takes
  std::vector<Action> actions;
  std::int64_t untilMs;
  // Written directly after the start: 0 is no entry of the list (the value
  // before the first selection).
  std::optional<std::int16_t> intervalTicks;
  // Worked out by hand from the tick's rules: when the probes start (ms
  // after the grid's start) and the count right after each action.
  std::vector<std::int64_t> probesAtMs;
  std::vector<int> countsAfterActions;
};

struct Outcome {
  std::vector<std::int64_t> probesAtMs;
  std::vector<int> countsAfterActions;
  bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& outcome) {
  std::ostringstream text;
  text << "probes at";
  for (const auto ms : outcome.probesAtMs) text << " " << ms;
  text << "; counts after the actions";
  for (const auto count : outcome.countsAfterActions) text << " " << count;
  return text.str();
}

// One thread with a one-second timer, as a desktop program's message loop
// runs it. The timer falls due every 1000 ms from the start. Its handler
// does nothing while auto-ping is off; otherwise it probes when the count
// is 0, then counts the tick, the count wrapping to 0 on reaching the
// interval. The probe blocks the thread. Every tick that falls due while
// the thread is busy makes up one pending tick, handled as soon as the
// thread is free, after the user's actions queued meanwhile (a timer's
// message comes after every other); later ticks keep the timer's phase.
class OneSecondTimerThread {
 public:
  static Outcome Run(const Scenario& s) {
    Outcome outcome;
    bool on = s.pingOnStartup;
    int interval = s.intervalTicks.value_or(kSeconds[s.interval]);
    int count = 0;
    std::int64_t freeAtMs = 0;  // the thread is busy until then
    std::int64_t nextTick = 1;
    std::size_t nextAction = 0;
    for (;;) {
      const std::int64_t tickAt = std::max(nextTick * 1000, freeAtMs);
      const std::int64_t actionAt = nextAction < s.actions.size()
                                        ? std::max(s.actions[nextAction].atMs, freeAtMs)
                                        : std::numeric_limits<std::int64_t>::max();
      if (std::min(tickAt, actionAt) > s.untilMs) return outcome;
      if (actionAt <= tickAt) {
        const Action& action = s.actions[nextAction++];
        if (action.select >= 0) {
          interval = kSeconds[action.select];
        } else {
          on = !on;
          if (on) count = 0;
        }
        outcome.countsAfterActions.push_back(count);
        freeAtMs = actionAt;
        continue;
      }
      // The tick due now, and with it every one that fell due while the
      // thread was busy: one tick.
      nextTick = tickAt / 1000 + 1;
      freeAtMs = tickAt;
      if (!on) continue;
      if (count == 0) {
        outcome.probesAtMs.push_back(tickAt);
        freeAtMs = tickAt + s.probeMs;
      }
      if (++count >= interval) count = 0;
    }
  }
};

// The program: the shell over the fakes, its probes taking their time on a
// worker while the GUI thread is free, its armed timer the only clock.
// Timers that fire without starting a probe are counted in idleTimers.
Outcome RunProgram(const Scenario& s, int& idleTimers) {
  ShellFixture f(Probes::Timed);
  f.timedProbes.durationMs = s.probeMs;
  f.profile.files[f.IniPath()] = "[Options]\nInterval=" + std::to_string(s.interval) +
                                 "\nPingOnStartup=" + (s.pingOnStartup ? "1" : "0") + "\n";
  f.app.Load();
  const std::int64_t start = f.system.nowMs;
  if (s.intervalTicks) f.app.IntervalTicks = *s.intervalTicks;
  Outcome outcome;
  idleTimers = 0;
  auto runUntil = [&](std::int64_t ms) {
    const std::size_t before = f.timedProbes.startedAtMs.size();
    const int fired = f.RunArmedTimerUntil(start + ms);
    // Every probe starts on a timer or at the end of the probe before it.
    const int started = static_cast<int>(f.timedProbes.startedAtMs.size() - before);
    idleTimers += std::max(0, fired - started);
  };
  for (const Action& action : s.actions) {
    runUntil(action.atMs);
    if (action.select >= 0) {
      f.app.IntervalList.SetListIndex(action.select);
      EXPECT_EQ(f.app.IntervalTicks, kSeconds[action.select]) << s.what;
    } else {
      const std::int16_t interval = f.app.IntervalTicks;
      f.TrayMessage(kWmLButtonDown);
      EXPECT_EQ(f.app.IntervalTicks, interval) << s.what;  // switching leaves the interval
    }
    outcome.countsAfterActions.push_back(f.app.TickCount);
  }
  runUntil(s.untilMs);
  for (const auto ms : f.timedProbes.startedAtMs) outcome.probesAtMs.push_back(ms - start);
  return outcome;
}

const Action kClick0{0};  // switched on by a left click right after the start

TEST(TickScheduleTest, ProgramProbesOnTheTicksTheModelDoes) {
  const std::vector<Scenario> table = {
      // Intervals, every probe ending before the next tick.
      {"0:01", 0, false, 0, {kClick0}, 4500, {}, {1000, 2000, 3000, 4000}, {0}},
      {"0:02", 1, false, 0, {kClick0}, 7500, {}, {1000, 3000, 5000, 7000}, {0}},
      {"0:03", 2, false, 0, {kClick0}, 7500, {}, {1000, 4000, 7000}, {0}},
      {"0:30, PingOnStartup: the first tick probes", 6, true, 0, {}, 65000, {},
       {1000, 31000, 61000}, {}},
      {"IntervalTicks 0, before any selection: every tick", 6, true, 0, {}, 3500, 0,
       {1000, 2000, 3000}, {}},
      // Changes through the list at count 25: the running period is cut
      // short (26 wraps, 27 probes) or stretched, never restarted.
      {"0:30, at count 25 to 0:10", 6, true, 0, {{25500, 4}}, 50000, {},
       {1000, 27000, 37000, 47000}, {25}},
      {"0:30, at count 25 to 1:00", 6, true, 0, {{25500, 8}}, 125000, {},
       {1000, 61000, 121000}, {25}},
      {"0:30, at count 6 to 0:10, between two armed timers", 6, true, 0, {{6500, 4}}, 21500, {},
       {1000, 11000, 21000}, {6}},
      // Off keeps the count; on again sets it to 0: the next tick probes.
      {"0:30, off and on again mid-period", 6, false, 0, {{500}, {10500}, {15500}}, 50000, {},
       {1000, 16000, 46000}, {0, 10, 0}},
      // Probes that take their time: after one that outlasted a tick, one
      // pending tick at its end; later ticks on the grid.
      {"0:01, probes of 0.3 s", 0, true, 300, {}, 4500, {}, {1000, 2000, 3000, 4000}, {}},
      {"0:01, probes of 1.5 s", 0, true, 1500, {}, 9000, {},
       {1000, 2500, 4000, 5500, 7000, 8500}, {}},
      {"0:01, probes of 3.5 s", 0, true, 3500, {}, 15500, {}, {1000, 4500, 8000, 11500, 15000}, {}},
      {"0:02, probes of 0.3 s", 1, true, 300, {}, 7500, {}, {1000, 3000, 5000, 7000}, {}},
      {"0:02, probes of 1.5 s (a slow name server)", 1, true, 1500, {}, 20000, {},
       {1000, 3000, 5000, 7000, 9000, 11000, 13000, 15000, 17000, 19000}, {}},
      {"0:02, probes of 3.5 s", 1, true, 3500, {}, 15500, {}, {1000, 5000, 9000, 13000}, {}},
      {"0:03, probes of 0.3 s", 2, true, 300, {}, 7500, {}, {1000, 4000, 7000}, {}},
      {"0:03, probes of 1.5 s", 2, true, 1500, {}, 10500, {}, {1000, 4000, 7000, 10000}, {}},
      {"0:03, probes of 3.5 s: each period stretched", 2, true, 3500, {}, 16500, {},
       {1000, 6000, 11000, 16000}, {}},
      {"0:30, probes of 0.3 s", 6, true, 300, {}, 65000, {}, {1000, 31000, 61000}, {}},
      {"0:30, probes of 1.5 s", 6, true, 1500, {}, 65000, {}, {1000, 31000, 61000}, {}},
      {"0:30, probes of 3.5 s", 6, true, 3500, {}, 66000, {}, {1000, 33000, 65000}, {}},
      // Actions while a probe is under way count as taken at its end,
      // before its pending tick.
      {"0:02, probes of 1.5 s, off and on again during one", 1, true, 1500, {{1700}, {1900}},
       7500, {}, {1000, 2500, 5000, 7000}, {1, 0}},
      {"0:30, probes of 3.5 s, to 0:10 during the first", 6, true, 3500, {{2000, 4}}, 25500, {},
       {1000, 13000, 25000}, {1}},
      {"0:01, probes of 1.5 s, off during one", 0, true, 1500, {{3000}}, 9000, {}, {1000, 2500},
       {0}},
  };
  std::vector<std::string> differences;
  for (const Scenario& s : table) {
    const Outcome expected{s.probesAtMs, s.countsAfterActions};
    const Outcome model = OneSecondTimerThread::Run(s);
    EXPECT_EQ(model, expected) << s.what << "\n  model:    " << Describe(model)
                               << "\n  expected: " << Describe(expected);
    int idleTimers = 0;
    const Outcome program = RunProgram(s, idleTimers);
    if (program != model) {
      differences.push_back(std::string(s.what) + "\n  program: " + Describe(program) +
                            "\n  model:   " + Describe(model));
    }
    // The timer is armed only for the tick that probes.
    EXPECT_EQ(idleTimers, 0) << s.what;
  }
  std::string all;
  for (const auto& difference : differences) all += difference + "\n";
  EXPECT_TRUE(differences.empty()) << "program and model differ:\n" << all;
}

}  // namespace
}  // namespace stayvo
