#include "settings/linux/AtomicFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>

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

// The file a write of path replaces: a symbolic link's target, so that the
// link stays a link, also when that target does not exist yet (a dangling
// link: the write creates the target, as writing through the link does).
// Links are followed one by one, the kernel's limit of 40 at most; nothing
// for a chain that ends nowhere (a loop). old is filled in when the file
// exists.
std::optional<std::string> ReplacedFile(const std::string& requested, struct stat& old,
                                        bool& hasOld) {
  std::string path = requested;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    if (hops == 40) return std::nullopt;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  hasOld = stat(path.c_str(), &old) == 0;
  return path;
}

// Gives the new file the old one's owner and group. Only root may hand a
// file to another owner; a member of the old file's group may still give
// it that group, so that a file shared in a group stays shared.
bool KeepOwner(int fd, const struct stat& old, mode_t mode) {
  if (old.st_uid == geteuid() && old.st_gid == getegid()) return true;
  const bool root = geteuid() == 0;
  // A non-root owner or group change clears set-id bits: set the bits again.
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return root || fchmod(fd, mode) == 0;
  if (root) return false;
  if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return fchmod(fd, mode) == 0;
  return true;  // the file becomes ours, as any new file would
}

bool Replace(const std::string& requested, std::string_view bytes) {
  struct stat old {};
  bool hasOld = false;
  const auto replaced = ReplacedFile(requested, old, hasOld);
  if (!replaced) return false;
  const std::string& path = *replaced;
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
  if (ok && hasOld) ok = KeepOwner(fd, old, mode);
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

FileContent ReadRegularFile(const std::string& path, std::size_t limit) {
  FileContent content;
  if (path.find('\0') != std::string::npos) return content;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) content.result = ReadResult::Missing;
    return content;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    close(fd);
    return content;
  }
  if (!S_ISREG(info.st_mode)) {
    content.result = ReadResult::NotRegular;
  } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    content.result = ReadResult::TooLarge;
  } else {
    try {
      content.bytes.reserve(static_cast<std::size_t>(info.st_size));
      content.result = ReadResult::Read;
      char buffer[65536];
      while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          content.result = ReadResult::Unreadable;
          break;
        }
        if (n == 0) break;
        if (content.bytes.size() + static_cast<std::size_t>(n) > limit) {
          content.result = ReadResult::TooLarge;  // it grew while we read
          break;
        }
        content.bytes.append(buffer, static_cast<std::size_t>(n));
      }
    } catch (...) {
      content.result = ReadResult::Unreadable;
    }
    if (content.result != ReadResult::Read) content.bytes = std::string();
  }
  close(fd);
  return content;
}

std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing) {
  FileContent content = ReadRegularFile(path, std::numeric_limits<std::size_t>::max());
  if (missing) *missing = content.result == ReadResult::Missing;
  if (content.result != ReadResult::Read) return std::nullopt;
  return std::move(content.bytes);
}

bool FolderRefusesWrites(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  struct stat old {};
  bool hasOld = false;
  const auto replaced = ReplacedFile(path, old, hasOld);
  if (!replaced) return false;
  const std::string folder = DirectoryOf(*replaced);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EROFS || errno == EPERM;
}

bool EnsureDirectory(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !EnsureDirectory(path.substr(0, slash))) {
    return false;
  }
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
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
