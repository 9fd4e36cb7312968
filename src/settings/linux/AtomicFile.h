#pragma once
// Whole-file reads and crash-safe whole-file replacement for the settings
// file and the registry store.
#include <optional>
#include <string>
#include <string_view>

namespace stayvo {

// The file's bytes; nothing when it is missing or cannot be read.
// missing is set when the file simply does not exist.
std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing = nullptr);

// Writes bytes to a new file in the same directory, flushes it to disk and
// renames it over path, so a reader sees the old file or the new one, never
// a part. The old file's permission bits are kept (a new file gets the
// usual ones for the umask). A symbolic link at path is followed and its
// target replaced. On any failure the old file stays as it was, no
// temporary file is left behind, and the result is false. Never throws.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace stayvo
