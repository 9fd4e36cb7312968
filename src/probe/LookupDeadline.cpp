#include "probe/LookupDeadline.h"

#include <condition_variable>
#include <system_error>
#include <thread>

namespace stayvo {

// One helper thread and the state it shares with the caller. It takes one
// lookup at a time; once a lookup has been given up on, the helper ends as
// soon as that lookup returns.
struct LookupDeadline::Helper {
  std::mutex mutex;
  std::condition_variable changed;
  bool requested = false;
  bool finished = false;
  bool givenUp = false;   // left behind: nobody waits for it any more
  bool cancelled = false;
  bool quit = false;      // idle and no longer needed
  std::string hostName;
  std::optional<std::array<std::uint8_t, 4>> result;

  static void Loop(std::shared_ptr<Helper> self, std::shared_ptr<NetworkPort> network,
                   std::shared_ptr<std::atomic<int>> leftBehind) {
    std::unique_lock lock(self->mutex);
    for (;;) {
      self->changed.wait(lock, [&] { return self->quit || self->requested; });
      if (self->quit) return;
      self->requested = false;
      if (!self->givenUp) {
        const std::string name = self->hostName;
        lock.unlock();
        auto found = network->LookupHost(name);
        lock.lock();
        if (!self->givenUp) {
          self->result = found;
          self->finished = true;
          // Woken after the lock is free, the waiter does not block on it again.
          lock.unlock();
          self->changed.notify_all();
          lock.lock();
          continue;
        }
      }
      // Whoever gave up on this lookup no longer reads it.
      --*leftBehind;
      return;
    }
  }
};

LookupDeadline::LookupDeadline(std::shared_ptr<NetworkPort> network,
                               std::chrono::milliseconds deadline)
    : network_(std::move(network)),
      deadline_(deadline),
      leftBehind_(std::make_shared<std::atomic<int>>(0)) {}

LookupDeadline::LookupDeadline(NetworkPort& network, std::chrono::milliseconds deadline)
    : LookupDeadline(std::shared_ptr<NetworkPort>(std::shared_ptr<void>(), &network), deadline) {}

LookupDeadline::~LookupDeadline() {
  std::shared_ptr<Helper> helper;
  {
    std::lock_guard lock(mutex_);
    helper = std::move(helper_);
  }
  if (!helper) return;
  {
    std::lock_guard lock(helper->mutex);
    helper->quit = true;
  }
  helper->changed.notify_all();
}

// The helper for the next lookup: the one there is, or a new one; none when
// cancelled, when too many hang, or when no thread can be started.
std::shared_ptr<LookupDeadline::Helper> LookupDeadline::TakeHelper() {
  std::lock_guard lock(mutex_);
  if (cancelled_) return nullptr;
  if (helper_) return helper_;
  if (*leftBehind_ >= kMostLeftBehind) return nullptr;
  auto helper = std::make_shared<Helper>();
  try {
    std::thread(Helper::Loop, helper, network_, leftBehind_).detach();
  } catch (const std::system_error&) {
    return nullptr;  // no thread to be had: this lookup fails, the next tries again
  }
  helper_ = helper;
  return helper;
}

std::optional<std::array<std::uint8_t, 4>> LookupDeadline::LookupHost(const std::string& hostName) {
  const std::shared_ptr<Helper> helper = TakeHelper();
  if (!helper) return std::nullopt;
  std::unique_lock lock(helper->mutex);
  if (helper->cancelled) return std::nullopt;
  helper->hostName = hostName;
  helper->finished = false;
  helper->result.reset();
  helper->requested = true;
  lock.unlock();
  helper->changed.notify_all();
  lock.lock();
  helper->changed.wait_for(lock, deadline_,
                           [&] { return helper->finished || helper->cancelled; });
  if (helper->finished) return helper->result;
  // Given up on (the deadline, or the end of the program): the helper stays
  // behind with its lookup, and the next lookup gets a new one.
  helper->givenUp = true;
  ++*leftBehind_;
  lock.unlock();
  std::lock_guard own(mutex_);
  if (helper_ == helper) helper_.reset();
  return std::nullopt;
}

void LookupDeadline::Cancel() {
  std::shared_ptr<Helper> helper;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    helper = helper_;
  }
  if (!helper) return;
  {
    std::lock_guard lock(helper->mutex);
    helper->cancelled = true;
  }
  helper->changed.notify_all();
}

}  // namespace stayvo
