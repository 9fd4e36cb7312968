/*
 * Builds the program's paths from the file-system port and turns a throwing search into a plain
 * no-file answer.
 */
#include "util/Paths.h"

#include "util/Platform.h"
#include "util/Text.h"

namespace stayvo {

std::string AppDir(FileSystemPort& files) { return WithBackslash(files.ProgramDirectory()); }

std::string ExePath(FileSystemPort& files) {
  return AppDir(files) + files.ExecutableBaseName() + kExecutableSuffix;
}

bool FileExists(FileSystemPort& files, const std::string& path) {
  if (path.empty()) return false;
  try {
    return !files.FindFirstNormalFile(path).empty();
  } catch (...) {
    return false;
  }
}

}  // namespace stayvo
