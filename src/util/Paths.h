#pragma once
#include <string>

#include "util/SystemPorts.h"

namespace stayvo {

// The program's directory, ending in exactly one separator.
std::string AppDir(FileSystemPort& files);
// AppDir, the executable's base name, and the platform's executable suffix.
std::string ExePath(FileSystemPort& files);
// True when a normal file (or, with wildcards, at least one) exists at path.
// Never throws: a failing search counts as no file.
bool FileExists(FileSystemPort& files, const std::string& path);

}  // namespace stayvo
