#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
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

// Lookups from several helper threads at once: counted, and held at the
// gate where the test says so.
class HeldLookups : public testing::FakeNetwork {
 public:
  HeldLookups() : FakeNetwork(log_) {}
  std::optional<std::array<std::uint8_t, 4>> LookupHost(const std::string&) override {
    const int number = ++calls;
    if (holdAll || number == holdCall) gate->Wait();
    ++returned;
    return lookupResult;
  }
  // Which lookups wait at the gate: every one, or the one with this number (from 1).
  std::atomic<bool> holdAll{false};
  std::atomic<int> holdCall{0};
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  std::atomic<int> calls{0};
  std::atomic<int> returned{0};
  ~HeldLookups() override {
    gate->Open();
    for (int i = 0; i < 1000 && returned < calls; ++i) std::this_thread::sleep_for(5ms);
  }

 private:
  testing::EventLog log_;
};

bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return condition();
}

// A lookup stuck for ever costs its own helper: the next one gets a helper
// of its own and is answered.
TEST(LookupDeadlineTest, AStuckLookupCostsOnlyItsOwnHelper) {
  HeldLookups network;
  network.holdCall = 2;
  LookupDeadline lookup(network, 100ms);
  ASSERT_EQ(lookup.LookupHost("host"), network.lookupResult);

  const auto start = Clock::now();
  EXPECT_EQ(lookup.LookupHost("host"), std::nullopt);
  EXPECT_GE(Clock::now() - start, 100ms);
  EXPECT_EQ(lookup.LeftBehind(), 1);

  for (int i = 0; i < 5; ++i) EXPECT_EQ(lookup.LookupHost("host"), network.lookupResult);
  EXPECT_EQ(network.calls, 7);
  EXPECT_EQ(lookup.LeftBehind(), 1);

  // Once the stuck one returns, its helper ends.
  network.gate->Open();
  EXPECT_TRUE(Eventually([&] { return lookup.LeftBehind() == 0; }));
  EXPECT_EQ(lookup.LookupHost("host"), network.lookupResult);
}

// However many lookups get stuck, at most kMostLeftBehind helpers hang;
// beyond them a lookup fails at once, until one of them returns.
TEST(LookupDeadlineTest, HelpersLeftBehindStayBounded) {
  HeldLookups network;
  network.holdAll = true;
  LookupDeadline lookup(network, 20ms);
  for (int probe = 0; probe < 20; ++probe) {
    EXPECT_EQ(lookup.LookupHost("host"), std::nullopt);
    EXPECT_LE(lookup.LeftBehind(), LookupDeadline::kMostLeftBehind);
  }
  EXPECT_EQ(lookup.LeftBehind(), LookupDeadline::kMostLeftBehind);
  EXPECT_EQ(network.calls, LookupDeadline::kMostLeftBehind);  // the rest never reached it
  const auto start = Clock::now();
  EXPECT_EQ(lookup.LookupHost("host"), std::nullopt);
  EXPECT_LT(Clock::now() - start, 20ms);

  network.holdAll = false;
  network.gate->Open();
  EXPECT_TRUE(Eventually([&] { return lookup.LeftBehind() == 0; }));
  EXPECT_EQ(lookup.LookupHost("host"), network.lookupResult);
}

// A helper left behind keeps what it calls: the network outlives its maker
// and the lookup object until the stuck lookup returns.
TEST(LookupDeadlineTest, AHelperSharesOwnershipOfTheNetwork) {
  auto network = std::make_shared<HeldLookups>();
  network->holdAll = true;
  const auto gate = network->gate;
  std::weak_ptr<HeldLookups> watch = network;
  {
    LookupDeadline lookup(std::shared_ptr<NetworkPort>(network), 20ms);
    EXPECT_EQ(lookup.LookupHost("host"), std::nullopt);
  }
  network.reset();
  EXPECT_FALSE(watch.expired());
  gate->Open();
  EXPECT_TRUE(Eventually([&] { return watch.expired(); }));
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
// not counted yet (they wait for its end as one pending tick), and the end
// does not wait for the lookup.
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
  EXPECT_EQ(shell.TickCount, 1);  // not counted while the probe is under way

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

// While a probe is under way no timer runs. The ticks that fall due
// meanwhile make up one pending tick, handled when the probe ends; later
// ticks stay on the grid, and the end arms the timer for the next probe.
TEST_F(ShellWorkerTest, NoTimerWhileAProbeIsInFlight) {
  f.profile.files[f.IniPath()] = "[Options]\nInterval=1\nPingOnStartup=1\n";  // 0:02
  shell.Load();
  auto gate = std::make_shared<Gate>();
  f.network.onLookup = [gate] { gate->Wait(); };
  Tick();
  gate->AwaitArrival();
  EXPECT_EQ(f.ui.tickTimer, std::nullopt);
  EXPECT_EQ(shell.TickCount, 1);
  f.system.nowMs += 3500;  // ticks 2, 3 and 4 fall due while the lookup hangs
  gate->Open();
  ASSERT_TRUE(gui.AwaitCount(1));
  worker.DeliverDone();
  // One pending tick: the count reaches 2 and wraps; tick 5 probes, on the
  // grid, half a second from now.
  EXPECT_EQ(shell.TickCount, 0);
  EXPECT_EQ(f.network.starts, 1);
  EXPECT_EQ(f.ui.tickTimer, 500u);
  f.network.onLookup = nullptr;
  f.system.nowMs += 500;
  shell.OnTickTimer();
  ASSERT_TRUE(gui.AwaitCount(2));
  EXPECT_EQ(f.network.starts, 2);
  EXPECT_EQ(shell.TickCount, 1);
  worker.DeliverDone();
  EXPECT_EQ(f.ui.tickTimer, 2000u);  // tick 7
  shell.OnCloseRequest(CloseReason::ProgramClose);
  f.network.AwaitLookupsReturned(2);
}

}  // namespace
}  // namespace stayvo
