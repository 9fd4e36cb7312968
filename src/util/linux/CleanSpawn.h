#pragma once
// posix_spawn settings for a child that starts clean: input from /dev/null,
// no descriptor of ours but the standard ones, no signal blocked or ignored
// (this program waits for SIGTERM through a blocked mask).
#include <spawn.h>

namespace stayvo {

class CleanSpawn {
 public:
  // ownSession: the child gets a session of its own (it may outlive us).
  explicit CleanSpawn(bool ownSession);
  ~CleanSpawn();
  CleanSpawn(const CleanSpawn&) = delete;
  CleanSpawn& operator=(const CleanSpawn&) = delete;

  // Output goes to fd instead of ours; call before Actions().
  void OutputTo(int fd);

  // The file actions, closing every descriptor above the standard ones last.
  posix_spawn_file_actions_t* Actions();
  posix_spawnattr_t* Attributes() { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  bool closed_ = false;
};

}  // namespace stayvo
