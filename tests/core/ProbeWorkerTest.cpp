#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "Fakes.h"
#include "probe/LookupDeadline.h"
#include "probe/ProbeWorker.h"

namespace stayvo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A gate a fake call waits at until the test opens it.
class Gate {
 public:
  void Wait() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Blocks until someone waits at the gate.
  void AwaitArrival(int count = 1) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int waiting_ = 0;
};

// The GUI thread's side of the hand-back: a flag the worker raises.
struct GuiWakeups {
  std::mutex mutex;
  std::condition_variable raised;
  int count = 0;
  std::function<void()> Wake() {
    return [this] {
      std::lock_guard lock(mutex);
      ++count;
      raised.notify_all();
    };
  }
  bool AwaitCount(int expected, std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex);
    return raised.wait_for(lock, limit, [&] { return count >= expected; });
  }
};

TEST(LookupDeadlineTest, PassesAnswersThroughAndGivesUpOnAHangingLookupOnce) {
  testing::EventLog log;
  testing::FakeNetwork network(log);
  LookupDeadline lookup(network, 100ms);
  ASSERT_EQ(lookup.LookupHost("host"), network.lookupResult);

  auto gate = std::make_shared<Gate>();
  network.onLookup = [gate] { gate->Wait(); };
  const auto start = Clock::now();
  EXPECT_EQ(lookup.LookupHost("host"), std::nullopt);
  EXPECT_GE(Clock::now() - start, 100ms);
  EXPECT_TRUE(lookup.LeftBehind());

  // While that one hangs the next fails at once, without a second lookup.
  EXPECT_EQ(lookup.LookupHost("host"), std::nullopt);
  gate->Open();
  for (int i = 0; i < 500 && lookup.LeftBehind(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_FALSE(lookup.LeftBehind());
  EXPECT_EQ(std::count(log.begin(), log.end(), "lookup:host"), 2);

  // Once it has returned, lookups reach the network again.
  network.onLookup = nullptr;
  EXPECT_EQ(lookup.LookupHost("host"), network.lookupResult);
  EXPECT_EQ(std::count(log.begin(), log.end(), "lookup:host"), 3);
}

TEST(LookupDeadlineTest, CancelEndsTheWaitAtOnceAndEveryLaterLookup) {
  testing::EventLog log;
  testing::FakeNetwork network(log);
  auto gate = std::make_shared<Gate>();
  network.onLookup = [gate] { gate->Wait(); };
  {
    LookupDeadline lookup(network, 10s);
    auto waiting = std::async(std::launch::async, [&] { return lookup.LookupHost("host"); });
    gate->AwaitArrival();
    const auto start = Clock::now();
    lookup.Cancel();
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(waiting.get(), std::nullopt);
    EXPECT_EQ(lookup.LookupHost("host"), std::nullopt);
  }
  // The helper left behind outlives its owner and ends when its lookup does.
  gate->Open();
  network.AwaitLookupsReturned(1);
}

TEST(ProbeWorkerThreadTest, RunsOffTheCallersThreadAndHandsDoneBack) {
  GuiWakeups gui;
  ProbeWorkerThread worker(gui.Wake());
  std::thread::id workedOn;
  bool done = false;
  worker.Run([&] { workedOn = std::this_thread::get_id(); }, [&] { done = true; });
  ASSERT_TRUE(gui.AwaitCount(1));
  EXPECT_NE(workedOn, std::this_thread::get_id());
  EXPECT_FALSE(done);  // only the GUI thread runs done
  // Until done is delivered a second run is refused.
  int refused = 0;
  worker.Run([&] { ++refused; }, [] {});
  worker.DeliverDone();
  EXPECT_TRUE(done);
  worker.DeliverDone();  // nothing more to deliver
  worker.Run([] {}, [] {});
  ASSERT_TRUE(gui.AwaitCount(2));
  worker.DeliverDone();
  EXPECT_EQ(refused, 0);
}

TEST(ProbeWorkerThreadTest, StopWaitsForTheWorkInFlightAndDropsItsDone) {
  GuiWakeups gui;
  ProbeWorkerThread worker(gui.Wake());
  Gate gate;
  std::atomic<bool> finished{false};
  bool done = false;
  worker.Run(
      [&] {
        gate.Wait();
        std::this_thread::sleep_for(50ms);
        finished = true;
      },
      [&] { done = true; });
  gate.AwaitArrival();
  gate.Open();
  worker.Stop();
  EXPECT_TRUE(finished);
  worker.DeliverDone();
  EXPECT_FALSE(done);
  worker.Run([&] { finished = false; }, [] {});  // refused after the end
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(finished);
}

// The shell over a real worker; the test's thread plays the GUI thread.
struct ShellWorkerTest : ::testing::Test {
  testing::ShellFixture f;
  GuiWakeups gui;
  ProbeWorkerThread worker{gui.Wake()};
  Shell shell{Ports{f.ui, f.network, f.sink, f.profile, f.registry, f.files, f.system, f.shell,
                    f.tray, f.infoView, &worker}};
  // One second passes and the shell's tick timer fires.
  void Tick() {
    f.system.nowMs += kTickMilliseconds;
    shell.OnTickTimer();
  }
};

// The shell over a real worker: ticks while a probe hangs in its lookup are
// dropped and do not count, and the end does not wait for the lookup.
TEST_F(ShellWorkerTest, HangingLookupHoldsNeitherTicksNorTheEnd) {
  f.profile.files[f.IniPath()] = "[Options]\nInterval=4\nPingOnStartup=1\n";
  shell.Load();
  ASSERT_EQ(shell.IntervalTicks, 10);

  auto gate = std::make_shared<Gate>();
  f.network.onLookup = [gate] { gate->Wait(); };
  Tick();  // the probe starts on the worker
  gate->AwaitArrival();
  EXPECT_EQ(shell.TickCount, 1);
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(shell.TickCount, 1);  // dropped while the probe is under way

  const auto start = Clock::now();
  EXPECT_TRUE(shell.OnCloseRequest(CloseReason::TaskManager));
  EXPECT_LT(Clock::now() - start, 5s);  // the lookup's deadline is 10 s
  EXPECT_EQ(f.sink.texts, (std::vector<std::string>{"", "DNS-Fehler: Name OK?"}));
  EXPECT_EQ(f.network.stops, 1);
  EXPECT_EQ(f.ui.quits, 1);
  gate->Open();
  f.network.AwaitLookupsReturned(1);
}

// The cleanup warning is shown on the GUI thread, and ticks wait for it.
TEST_F(ShellWorkerTest, CleanupWarningIsShownByTheGuiThreadBeforeTheNextProbe) {
  f.profile.files[f.IniPath()] = "[Options]\nInterval=0\nPingOnStartup=1\n";
  shell.Load();
  f.network.cleanupResult = 10093;
  std::thread::id shownOn;
  f.ui.onMessage = [&] { shownOn = std::this_thread::get_id(); };
  Tick();
  ASSERT_TRUE(gui.AwaitCount(1));
  EXPECT_TRUE(f.ui.messages.empty());
  Tick();  // the box is not shown yet: still the same probe
  EXPECT_EQ(f.network.starts, 1);
  worker.DeliverDone();
  ASSERT_EQ(f.ui.messages.size(), 1u);
  EXPECT_EQ(f.ui.messages[0].first, "Windows Sockets error occurred in Cleanup.");
  EXPECT_EQ(shownOn, std::this_thread::get_id());
  Tick();
  ASSERT_TRUE(gui.AwaitCount(2));
  EXPECT_EQ(f.network.starts, 2);
  shell.OnCloseRequest(CloseReason::ProgramClose);
}

// While a probe is under way no timer runs; the ticks that fall due
// meanwhile are dropped, and its end arms the timer for the next tick.
TEST_F(ShellWorkerTest, NoTimerWhileAProbeIsInFlight) {
  f.profile.files[f.IniPath()] = "[Options]\nInterval=1\nPingOnStartup=1\n";  // 0:02
  shell.Load();
  auto gate = std::make_shared<Gate>();
  f.network.onLookup = [gate] { gate->Wait(); };
  Tick();
  gate->AwaitArrival();
  EXPECT_EQ(f.ui.tickTimer, std::nullopt);
  f.system.nowMs += 3500;  // three ticks fall due while the lookup hangs
  gate->Open();
  ASSERT_TRUE(gui.AwaitCount(1));
  worker.DeliverDone();
  EXPECT_EQ(shell.TickCount, 1);    // the dropped ticks did not count
  // Tick 5 wraps the count, tick 6 probes: 1.5 s from now.
  EXPECT_EQ(f.ui.tickTimer, 1500u);
  Tick();
  EXPECT_EQ(shell.TickCount, 0);
  EXPECT_EQ(f.network.starts, 1);
  shell.OnCloseRequest(CloseReason::ProgramClose);
  f.network.AwaitLookupsReturned(1);
}

}  // namespace
}  // namespace stayvo
