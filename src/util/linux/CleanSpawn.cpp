/*
 * The constructor fills the posix_spawn file actions and attributes once and hands them out by
 * pointer. The destructor releases both, so the object must outlive the spawn call that uses them.
 */
#include "util/linux/CleanSpawn.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace stayvo {

CleanSpawn::CleanSpawn(bool ownSession) {
  posix_spawn_file_actions_init(&actions_);
  posix_spawnattr_init(&attributes_);
  posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes_, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Each listed signal gets its default action in the child, and the empty mask unblocks
  // everything, including the SIGTERM this program waits for.
  for (const int signal : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2}) {
    sigaddset(&defaults, signal);
  }
  posix_spawnattr_setsigdefault(&attributes_, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (ownSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes_, flags);
}

CleanSpawn::~CleanSpawn() {
  posix_spawn_file_actions_destroy(&actions_);
  posix_spawnattr_destroy(&attributes_);
}

posix_spawn_file_actions_t* CleanSpawn::Actions() {
  // File actions run in the order added, so close-from comes last to spare a descriptor dup2'd by
  // OutputTo. closed_ adds it only once, and a later OutputTo would dup2 a descriptor that
  // close-from has already closed.
  if (!closed_) posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
  closed_ = true;
  return &actions_;
}

void CleanSpawn::OutputTo(int fd) { posix_spawn_file_actions_adddup2(&actions_, fd, STDOUT_FILENO); }

}  // namespace stayvo
