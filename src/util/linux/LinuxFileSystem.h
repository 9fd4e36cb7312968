#pragma once
#include <string>

#include "util/SystemPorts.h"

namespace stayvo {

// The path of the running program's file as /proc/self/exe names it; when
// that file has been replaced or removed since it was started, the path it
// had (without the kernel's " (deleted)"). Empty when /proc is not there.
std::string RunningExecutablePath();

// The program's location and the normal-file search on a Linux file system.
// Dot-files count as hidden; anything but a regular file is not "normal".
class LinuxFileSystem : public FileSystemPort {
 public:
  // An empty executablePath means the running program, whose path is taken
  // here, once: a package upgrade may replace the file while we run, and the
  // kernel then names ours "... (deleted)" while the new one has our path.
  explicit LinuxFileSystem(std::string executablePath = {});

  std::string ProgramDirectory() override;
  std::string ExecutableBaseName() override;
  // Wildcards * and ? work in the last part only; every other character,
  // and the whole directory part, is taken literally.
  std::string FindFirstNormalFile(const std::string& path) override;
  // Makes a regular file writable for its owner; hiding has no attribute to
  // clear. A symbolic link is left alone, and so is the file it points to:
  // removing the link needs no write bit.
  bool SetAttributesNormal(const std::string& path) override;
  bool DeleteFile(const std::string& path) override;

 private:
  std::string executablePath_;
};

}  // namespace stayvo
