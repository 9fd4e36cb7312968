#pragma once
// Whole-file reads and crash-safe whole-file replacement for the settings
// file and the registry store.
#include <optional>
#include <string>
#include <string_view>

namespace stayvo {

// Only a regular file is read: it is opened without blocking (a FIFO would
// wait for a writer for ever) and checked once it is open.
enum class ReadResult { Read, Missing, Unreadable, NotRegular, TooLarge };
struct FileContent {
  ReadResult result = ReadResult::Unreadable;
  std::string bytes;  // when Read
};
// The bytes of the regular file at path; TooLarge, unread, when it holds
// more than limit bytes.
FileContent ReadRegularFile(const std::string& path, std::size_t limit);

// The file's bytes; nothing when it is missing, cannot be read or is no
// regular file. missing is set when the file simply does not exist.
std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing = nullptr);

// Whether the folder in which WriteFileAtomically(path, ...) would make its
// file exists but will not let this process create and rename files in it
// (permissions, a read-only file system).
bool FolderRefusesWrites(const std::string& path);

// Makes the folder and any missing parents (new ones private to the user);
// true when it is there in the end.
bool EnsureDirectory(const std::string& path);

// Writes bytes to a new file in the same directory, flushes it to disk and
// renames it over path, so a reader sees the old file or the new one, never
// a part. The old file's permission bits, owner and group are kept as far
// as the process may (one that may not give the file back to its owner
// still gives it back its group); a new file gets the usual bits for the
// umask. A symbolic link at path is followed and its
// target replaced, so the link stays a link; a dangling link's target is
// created (a write through the link would create it too), or, when the
// target's folder does not exist, the write is refused (false): no folder
// is made for a link. On any failure the old file stays as it was, no
// temporary file is left behind, and the result is false. Never throws.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace stayvo
