/*
 * Self-pipe: the handler writes each caught signal's number as one byte to a socket pair. A Qt
 * notifier on the other end reads the bytes on the GUI thread and passes each one to onSignal. The
 * two ends are file-scope, shared by the handler and the watcher.
 */
#include "app/qt/Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace stayvo {

namespace {

// The write end of the self-pipe; the handler may do nothing but write.
int signalWriteEnd = -1;
int signalReadEnd = -1;

void OnSignal(int number) {
  // write may change errno; the interrupted code must see its own.
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const auto written = write(signalWriteEnd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

SignalWatcher::SignalWatcher(std::initializer_list<int> signalNumbers,
                             std::function<void(int)> onSignal)
    : numbers_(signalNumbers), onSignal_(std::move(onSignal)) {
  int ends[2];
  // If the pair cannot be made, no notifier or handler is installed and the signals keep their
  // previous handling.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return;
  signalWriteEnd = ends[0];
  signalReadEnd = ends[1];
  notifier_ = std::make_unique<QSocketNotifier>(signalReadEnd, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    unsigned char byte = 0;
    // The socket is non-blocking, so this drains every queued byte and stops at the first read
    // that would block.
    while (read(signalReadEnd, &byte, 1) == 1) {
      if (onSignal_) onSignal_(byte);
    }
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART: system calls interrupted by the signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int number : numbers_) sigaction(number, &action, nullptr);
}

SignalWatcher::~SignalWatcher() {
  // Default handling is restored first, so no handler writes to an end that is being closed.
  for (int number : numbers_) signal(number, SIG_DFL);
  notifier_.reset();
  if (signalReadEnd >= 0) close(signalReadEnd);
  if (signalWriteEnd >= 0) close(signalWriteEnd);
  signalReadEnd = signalWriteEnd = -1;
}

}  // namespace stayvo
