#pragma once
#include <string>

#include "util/SystemPorts.h"

namespace stayvo {

// The program's location and the normal-file search on a Linux file system.
// Dot-files count as hidden; anything but a regular file is not "normal".
class LinuxFileSystem : public FileSystemPort {
 public:
  // An empty executablePath means the running program (/proc/self/exe).
  explicit LinuxFileSystem(std::string executablePath = {});

  std::string ProgramDirectory() override;
  std::string ExecutableBaseName() override;
  // Wildcards * and ? work in the last part only; every other character,
  // and the whole directory part, is taken literally.
  std::string FindFirstNormalFile(const std::string& path) override;
  // Makes the file writable for its owner; hiding has no attribute to clear.
  bool SetAttributesNormal(const std::string& path) override;
  bool DeleteFile(const std::string& path) override;

 private:
  std::string ExecutablePath();

  std::string executablePath_;
};

}  // namespace stayvo
