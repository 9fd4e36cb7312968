#pragma once
// Runs the probe cycle off the GUI thread, so that a silent host or a
// swallowed name lookup never freezes the tray icon or the windows.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "util/SystemPorts.h"

namespace stayvo {

// Where a probe cycle runs. The shell starts at most one at a time.
class ProbeWorkerPort {
 public:
  virtual ~ProbeWorkerPort() = default;
  // Runs work away from the GUI thread; afterwards done runs on the GUI thread.
  // Work must not throw. Refused while an earlier run has not delivered done.
  virtual void Run(std::function<void()> work, std::function<void()> done) = 0;
  // The program ends: waits for the work in flight and drops its done.
  virtual void Stop() = 0;
};

// Work and done run at once on the caller's thread (tests).
class InlineProbeWorker : public ProbeWorkerPort {
 public:
  void Run(std::function<void()> work, std::function<void()> done) override {
    if (stopped_) return;
    work();
    done();
  }
  void Stop() override { stopped_ = true; }

 private:
  bool stopped_ = false;
};

// One long-lived worker thread. When work has finished it calls wakeGui (from
// the worker thread); the front end must then have the GUI thread call
// DeliverDone. The thread sleeps while nothing is asked of it.
class ProbeWorkerThread : public ProbeWorkerPort {
 public:
  explicit ProbeWorkerThread(std::function<void()> wakeGui);
  ~ProbeWorkerThread() override;
  ProbeWorkerThread(const ProbeWorkerThread&) = delete;
  ProbeWorkerThread& operator=(const ProbeWorkerThread&) = delete;

  void Run(std::function<void()> work, std::function<void()> done) override;
  void Stop() override;
  // On the GUI thread, after a wake-up: runs the finished work's done.
  void DeliverDone();

 private:
  void Loop();

  std::function<void()> wakeGui_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> work_;
  std::function<void()> done_;
  bool workPending_ = false;
  bool donePending_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// Message boxes asked for on the worker, kept until the GUI thread shows them.
class DeferredMessages : public MessageBoxPort {
 public:
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    held_.emplace_back(text, icon);
  }
  std::vector<std::pair<std::string, MessageIcon>> Take() { return std::exchange(held_, {}); }

 private:
  std::vector<std::pair<std::string, MessageIcon>> held_;
};

}  // namespace stayvo
