#include "info/linux/XdgOpenShell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "util/linux/CleanSpawn.h"

extern char** environ;

namespace stayvo {

namespace {

bool IsHostCharacter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c >= 0x80;  // letters of international names
}

// www.example.org or localhost:8080, optionally followed by a path or query
// (www.example.org/?find=x): a web address written without its scheme.
bool IsBareHostName(const std::string& fullTarget) {
  const std::string target = fullTarget.substr(0, fullTarget.find_first_of("/?"));
  const std::size_t colon = target.find(':');
  const std::string host = target.substr(0, colon);
  if (host.empty() || host.front() == '-' || host.front() == '.') return false;
  for (const char c : host) {
    if (!IsHostCharacter(static_cast<unsigned char>(c))) return false;
  }
  if (colon == std::string::npos) return true;
  const std::string port = target.substr(colon + 1);
  return !port.empty() && port.size() <= 5 &&
         port.find_first_not_of("0123456789") == std::string::npos;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

void Reap(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string OpenTargetFor(const std::string& target) {
  if (PathExists(target)) return target.front() == '-' ? "./" + target : target;
  if (IsBareHostName(target)) return "https://" + target;
  return target;
}

XdgOpenShell::XdgOpenShell(std::string opener) : opener_(std::move(opener)) {}

void XdgOpenShell::Execute(NativeHandle, const std::string&, const std::string& target, int) {
  if (target.empty() || target.find('\0') != std::string::npos) return;
  std::string argument;
  try {
    argument = OpenTargetFor(target);
  } catch (...) {
    return;
  }

  // The handler starts clean, in a session of its own so the browser
  // outlives a closed terminal.
  CleanSpawn clean(true);
  char* argv[] = {opener_.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int started =
      posix_spawnp(&child, opener_.c_str(), clean.Actions(), clean.Attributes(), argv, environ);
  if (started != 0) return;  // no xdg-open: nothing is reported, as with no handler

  try {
    std::thread(Reap, child).detach();
  } catch (...) {
    // No thread to spare: xdg-open itself returns at once on every desktop,
    // so collect it here rather than leave a zombie.
    Reap(child);
  }
}

}  // namespace stayvo
