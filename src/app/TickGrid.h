#pragma once
// The grid of one-second ticks that the shell counts on: tick n falls due n
// tick lengths after the grid's start. Only the arithmetic lives here, on a
// monotonic clock in milliseconds; when a tick probes is the shell's rule.
#include <cstdint>

namespace stayvo {

class TickGrid {
 public:
  // The longest delay a timer is armed for (the platforms' timers take a
  // signed 32-bit count of milliseconds).
  static constexpr std::uint32_t kLongestDelayMs = 0x7FFFFFFF;

  TickGrid(std::int64_t startMs, std::int64_t tickMs) : startMs_(startMs), tickMs_(tickMs) {}

  // How many ticks have fallen due by nowMs: tick n once nowMs reaches
  // start + n tick lengths. None for a clock that stands before the start.
  std::int64_t DueBy(std::int64_t nowMs) const {
    const std::int64_t elapsed = nowMs - startMs_;
    return elapsed < 0 ? 0 : elapsed / tickMs_;
  }

  // The ticks handled (or passed over) so far.
  std::int64_t Handled() const { return handled_; }
  // The next tick is handled.
  void HandleNext() { ++handled_; }
  // Every tick up to the given one counts as handled, none of them on its
  // own; the count never goes back.
  void PassUntil(std::int64_t tick) {
    if (tick > handled_) handled_ = tick;
  }

  // The delay from nowMs until the tick `ahead` ticks after the last one
  // handled falls due, as a timer takes it: at least 1 ms (a tick already
  // due fires at once), at most kLongestDelayMs.
  std::uint32_t DelayUntil(std::int64_t ahead, std::int64_t nowMs) const {
    const std::int64_t delay = startMs_ + (handled_ + ahead) * tickMs_ - nowMs;
    if (delay < 1) return 1;
    if (delay > kLongestDelayMs) return kLongestDelayMs;
    return static_cast<std::uint32_t>(delay);
  }

 private:
  std::int64_t startMs_;
  std::int64_t tickMs_;
  std::int64_t handled_ = 0;
};

}  // namespace stayvo
