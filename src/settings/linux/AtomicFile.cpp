#include "settings/linux/AtomicFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace stayvo {

namespace {

// The umask without changing it (umask(2) would, for every thread).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  return 022;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename is durable once the directory is; best effort
  close(fd);
}

bool Replace(const std::string& requested, std::string_view bytes) {
  std::string path = requested;
  struct stat old {};
  bool hasOld = lstat(path.c_str(), &old) == 0;
  if (hasOld && S_ISLNK(old.st_mode)) {
    char* target = realpath(path.c_str(), nullptr);
    if (target) {
      path = target;
      free(target);
    }
    hasOld = stat(path.c_str(), &old) == 0;
  }
  if (hasOld && !S_ISREG(old.st_mode)) return false;
  // The rename would pass over a read-only file's protection; honour it,
  // also for root, as a read-only file stays unwritten on Windows.
  if (hasOld &&
      ((old.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)) {
    return false;
  }

  const std::string directory = DirectoryOf(path);
  const std::size_t slash = path.rfind('/');
  std::string temp =
      directory + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  const mode_t mode = hasOld ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;

  // From here on nothing may throw: the temporary file must not be left over.
  bool ok = fchmod(fd, mode) == 0;
  if (ok && hasOld && (old.st_uid != geteuid() || old.st_gid != getegid())) {
    // Only root may hand the file back to its owner; others keep it theirs.
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && geteuid() == 0) ok = false;
  }
  ok = ok && WriteAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  SyncDirectory(directory);
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing) {
  if (missing) *missing = false;
  if (path.find('\0') != std::string::npos) return std::nullopt;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT || errno == ENOTDIR;
    return std::nullopt;
  }
  std::optional<std::string> content;
  try {
    content.emplace();
    char buffer[65536];
    while (true) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        content.reset();
        break;
      }
      if (n == 0) break;
      content->append(buffer, static_cast<std::size_t>(n));
    }
  } catch (...) {
    content.reset();
  }
  close(fd);
  return content;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  try {
    return Replace(path, bytes);
  } catch (...) {
    return false;
  }
}

}  // namespace stayvo
