#include "probe/LookupDeadline.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace stayvo {

// State shared with the helper thread. The helper takes one request at a
// time; `busy` stays set from the request until its lookup has returned, so a
// helper stuck in a lookup given up on refuses new work.
struct LookupDeadline::Helper {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  bool requested = false;
  bool busy = false;
  bool finished = false;
  bool cancelled = false;
  bool quit = false;
  std::string hostName;
  std::optional<std::array<std::uint8_t, 4>> result;

  static void Loop(std::shared_ptr<Helper> self, NetworkPort* network) {
    std::unique_lock lock(self->mutex);
    for (;;) {
      self->changed.wait(lock, [&] { return self->quit || self->requested; });
      if (self->quit) return;
      self->requested = false;
      const std::string name = self->hostName;
      lock.unlock();
      auto found = network->LookupHost(name);
      lock.lock();
      // Whoever gave up on this lookup, or ended, no longer reads it.
      if (self->quit) return;
      self->result = found;
      self->finished = true;
      self->busy = false;
      // Woken after the lock is free, the waiter does not block on it again.
      lock.unlock();
      self->changed.notify_all();
      lock.lock();
    }
  }
};

LookupDeadline::LookupDeadline(NetworkPort& network, std::chrono::milliseconds deadline)
    : network_(network), deadline_(deadline), helper_(std::make_shared<Helper>()) {}

LookupDeadline::~LookupDeadline() {
  {
    std::lock_guard lock(helper_->mutex);
    helper_->quit = true;
  }
  helper_->changed.notify_all();
  // The helper is detached: one stuck in the resolver is never waited for.
}

std::optional<std::array<std::uint8_t, 4>> LookupDeadline::LookupHost(const std::string& hostName) {
  std::unique_lock lock(helper_->mutex);
  if (helper_->cancelled || helper_->busy) return std::nullopt;
  if (!helper_->started) {
    std::thread(Helper::Loop, helper_, &network_).detach();
    helper_->started = true;
  }
  helper_->hostName = hostName;
  helper_->finished = false;
  helper_->result.reset();
  helper_->requested = true;
  helper_->busy = true;
  lock.unlock();
  helper_->changed.notify_all();
  lock.lock();
  const bool finished = helper_->changed.wait_for(
      lock, deadline_, [&] { return helper_->finished || helper_->cancelled; });
  if (!finished || !helper_->finished) return std::nullopt;
  return helper_->result;
}

void LookupDeadline::Cancel() {
  {
    std::lock_guard lock(helper_->mutex);
    helper_->cancelled = true;
  }
  helper_->changed.notify_all();
}

bool LookupDeadline::LeftBehind() const {
  std::lock_guard lock(helper_->mutex);
  return helper_->busy;
}

}  // namespace stayvo
