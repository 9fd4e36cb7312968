#include "util/linux/LinuxFileSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace stayvo {

namespace {

// glob(3) reads [ ] and \ as pattern syntax; the Windows search knows only
// * and ?, so those are all that may stay special.
std::string EscapeForGlob(std::string_view text, bool keepWildcards) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const bool wildcard = c == '*' || c == '?';
    if (c == '[' || c == ']' || c == '\\' || (wildcard && !keepWildcards)) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct GlobFree {
  void operator()(glob_t* g) const { globfree(g); }
};

}  // namespace

std::string RunningExecutablePath() {
  constexpr std::string_view kSelf = "/proc/self/exe";
  constexpr std::string_view kDeleted = " (deleted)";
  std::string path(PATH_MAX, '\0');
  const ssize_t n = readlink(kSelf.data(), path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  if (path.size() <= kDeleted.size() ||
      path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) != 0) {
    return path;
  }
  // Either a file that really is called so, or the kernel's mark of an
  // unlinked one: only the first is the very file we run from.
  struct stat running {};
  struct stat named {};
  if (stat(kSelf.data(), &running) == 0 && stat(path.c_str(), &named) == 0 &&
      running.st_dev == named.st_dev && running.st_ino == named.st_ino) {
    return path;
  }
  path.resize(path.size() - kDeleted.size());
  return path;
}

LinuxFileSystem::LinuxFileSystem(std::string executablePath)
    : executablePath_(executablePath.empty() ? RunningExecutablePath()
                                             : std::move(executablePath)) {}

std::string LinuxFileSystem::ProgramDirectory() {
  const std::string& path = executablePath_;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LinuxFileSystem::ExecutableBaseName() { return BaseName(executablePath_); }

std::string LinuxFileSystem::FindFirstNormalFile(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw std::runtime_error("path holds a NUL byte");
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string pattern = EscapeForGlob(directory, false) + EscapeForGlob(last, true);

  glob_t found{};
  // GLOB_ERR: an unreadable or missing directory is an error of the search,
  // as on Windows, not merely "no file".
  const int result = glob(pattern.c_str(), GLOB_ERR, nullptr, &found);
  std::unique_ptr<glob_t, GlobFree> release(&found);
  if (result == GLOB_NOMATCH) return {};
  if (result != 0) throw std::runtime_error("file search failed: " + path);
  for (std::size_t i = 0; i < found.gl_pathc; ++i) {
    const std::string match = found.gl_pathv[i];
    const std::string name = BaseName(match);
    if (name.empty() || name.front() == '.') continue;
    struct stat info {};
    if (stat(match.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    return name;
  }
  return {};
}

bool LinuxFileSystem::SetAttributesNormal(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  // chmod would follow the link and change someone else's file.
  if (S_ISLNK(info.st_mode) || (info.st_mode & S_IWUSR)) return true;
  // Not following a link here either: the name may have become one since.
  const mode_t mode = (info.st_mode & 07777) | S_IWUSR;
  if (fchmodat(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0) return true;
  return errno == EOPNOTSUPP && lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool LinuxFileSystem::DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

}  // namespace stayvo
