// Whole keep-alive probes as the program makes them: the core's probe cycle
// (sockets start, lookup, payload, echo, status text, sockets stop) over the
// Linux network adapter. Run it inside a network namespace whose hosts file
// maps the probe host to a test address.
//   stayvo_probe_bench cost N        N probes back to back; per probe
//                                    "wall_us cpu_us"
//   stayvo_probe_bench worker N      the same, each handed to the probe
//                                    worker thread and its lookup to the
//                                    lookup helper, as the program does; the
//                                    done handed back to this thread
//   stayvo_probe_bench rtt N GAP_MS  N probes GAP_MS apart; per probe the
//                                    round-trip time it reported, in ms
//   Where ping sockets are closed, the echo goes through the echo helper of
//   this build; its CPU (a child's) is counted with the probe's.
//   stayvo_probe_bench lookup N      N lookups of the probe host as a probe
//                                    makes them; per lookup its wall ms
//                                    (an empty answer counts, a failure is
//                                    what this times)
// Any probe without a reply ends the run with its status text and exit 1.
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "probe/LookupDeadline.h"
#include "probe/Probe.h"
#include "probe/ProbeWorker.h"
#include "probe/linux/LinuxNetwork.h"

namespace {

struct LastText : stayvo::StatusSink {
  void StatusOut(const std::string& text) override { last = text; }
  std::string last;
};

struct Messages : stayvo::MessageBoxPort {
  void ShowMessage(const std::string& text, stayvo::MessageIcon) override {
    std::fprintf(stderr, "message box: %s\n", text.c_str());
  }
};

// CPU of this process and of its children that have ended (the echo helper).
double CpuMicros() {
  timespec own{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  return own.tv_sec * 1e6 + own.tv_nsec / 1e3 + children.ru_utime.tv_sec * 1e6 +
         children.ru_utime.tv_usec + children.ru_stime.tv_sec * 1e6 + children.ru_stime.tv_usec;
}

double Micros(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

// Stands in for the GUI thread's event loop: the worker's wake-up sets a
// flag this thread waits for, then it delivers the done.
class GuiThread {
 public:
  void Wake() {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    changed_.notify_one();
  }
  void WaitForWake() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return woken_; });
    woken_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool woken_ = false;
};

// The milliseconds of a success text "[address] = N ms", or -1.
long RoundTrip(const std::string& text) {
  const auto equals = text.find("] = ");
  if (text.empty() || text[0] != '[' || equals == std::string::npos) return -1;
  return std::strtol(text.c_str() + equals + 4, nullptr, 10);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if ((mode != "cost" && mode != "worker" && mode != "rtt" && mode != "lookup") || argc < 3) {
    std::fprintf(stderr, "usage: %s cost N | worker N | rtt N GAP_MS | lookup N\n",
                 argv[0]);
    return 2;
  }
  const int count = std::atoi(argv[2]);
  const int gapMs = argc > 3 ? std::atoi(argv[3]) : 0;

  stayvo::LinuxNetwork linuxNetwork(STAYVO_ECHO_HELPER);
  stayvo::LookupDeadline lookupHelper(linuxNetwork);
  stayvo::NetworkPort& network =
      mode == "worker" ? static_cast<stayvo::NetworkPort&>(lookupHelper) : linuxNetwork;
  Messages messages;
  stayvo::GenericWinsockModule winsock(network, messages);
  stayvo::RandomGenerator random;
  random.Seed(12345.0);
  LastText sink;
  stayvo::Probe probe(winsock, random, sink);

  if (mode == "lookup") {
    for (int i = 0; i < count; ++i) {
      const double wall = Micros(CLOCK_MONOTONIC);
      winsock.ResolveHost(stayvo::ProbeHostName());
      std::printf("%.1f\n", (Micros(CLOCK_MONOTONIC) - wall) / 1e3);
    }
    return 0;
  }

  GuiThread gui;
  stayvo::ProbeWorkerThread worker([&gui] { gui.Wake(); });
  for (int i = 0; i < count; ++i) {
    const double wall = Micros(CLOCK_MONOTONIC);
    const double cpu = CpuMicros();
    if (mode == "worker") {
      bool done = false;
      worker.Run([&probe] { probe.ProbeOnce(); }, [&done] { done = true; });
      while (!done) {
        gui.WaitForWake();
        worker.DeliverDone();
      }
    } else {
      probe.ProbeOnce();
    }
    const double wallUs = Micros(CLOCK_MONOTONIC) - wall;
    const double cpuUs = CpuMicros() - cpu;
    const long rtt = RoundTrip(sink.last);
    if (rtt < 0) {
      std::fprintf(stderr, "probe %d: %s\n", i + 1, sink.last.c_str());
      return 1;
    }
    if (mode != "rtt") {
      std::printf("%.1f %.1f\n", wallUs, cpuUs);
    } else {
      std::printf("%ld\n", rtt);
      std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    }
  }
  return 0;
}
