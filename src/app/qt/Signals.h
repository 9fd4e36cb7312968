#pragma once
// SIGTERM, SIGINT and SIGHUP turned into an ordinary event on the GUI thread.
#include <QSocketNotifier>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace stayvo {

class SignalWatcher {
 public:
  SignalWatcher(std::initializer_list<int> signalNumbers, std::function<void(int)> onSignal);
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

 private:
  std::vector<int> numbers_;
  std::function<void(int)> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace stayvo
