/*
 * Runs one work item at a time on a long-lived thread: Run hands over a work and done pair, Loop
 * runs the work unlocked, marks done as pending and calls wakeGui_, and DeliverDone runs done on
 * the GUI thread. Run is refused until that done has been delivered. Stop drops any undelivered
 * done and joins the thread.
 */
#include "probe/ProbeWorker.h"

#include <utility>

namespace stayvo {

// thread_ is declared last, so the mutex, condition and flags exist before Loop starts.
ProbeWorkerThread::ProbeWorkerThread(std::function<void()> wakeGui)
    : wakeGui_(std::move(wakeGui)), thread_([this] { Loop(); }) {}

ProbeWorkerThread::~ProbeWorkerThread() { Stop(); }

void ProbeWorkerThread::Run(std::function<void()> work, std::function<void()> done) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || workPending_ || donePending_) return;
    work_ = std::move(work);
    done_ = std::move(done);
    workPending_ = true;
  }
  wake_.notify_one();
}

void ProbeWorkerThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    donePending_ = false;
    done_ = nullptr;
  }
  wake_.notify_one();
  // Joining from the worker's own thread would throw, so Stop called from inside work skips the
  // join.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ProbeWorkerThread::DeliverDone() {
  std::function<void()> done;
  {
    std::lock_guard lock(mutex_);
    if (!donePending_) return;
    donePending_ = false;
    done = std::move(done_);
    done_ = nullptr;
  }
  if (done) done();
}

void ProbeWorkerThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || workPending_; });
    if (stopping_) return;
    auto work = std::move(work_);
    work_ = nullptr;
    lock.unlock();
    work();
    lock.lock();
    workPending_ = false;
    // Work that ends after Stop yields no done and no wake-up.
    if (stopping_) return;
    donePending_ = true;
    lock.unlock();
    // Called unlocked, so a DeliverDone running in response can take mutex_.
    wakeGui_();
    lock.lock();
  }
}

}  // namespace stayvo
