#pragma once
// Compile-time facts that differ between the two builds. Everything else a
// platform supplies goes through the port interfaces.

namespace stayvo {

#ifdef _WIN32
inline constexpr char kDirSeparator = '\\';
// ExePath always names an .exe, whatever the file on disk is called.
inline constexpr const char* kExecutableSuffix = ".exe";
#else
inline constexpr char kDirSeparator = '/';
// On Linux ExePath must be the real binary: the autostart entry runs it.
inline constexpr const char* kExecutableSuffix = "";
#endif

inline constexpr const char* kProductName = "Stayvo";

}  // namespace stayvo
