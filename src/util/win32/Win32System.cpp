/*
 * Implements the file-system and system ports over kernel32: paths from the module file name, a
 * wildcard search that skips directories, hidden and system entries, the OS version record, local
 * time, and a millisecond count that leaves out sleep where it can. Every path crosses into
 * Windows as UTF-16 via Utf8ToWide and comes back as UTF-8 via WideToUtf8.
 */
#include "util/win32/Win32System.h"

#include <stdexcept>
#include <vector>

#include "util/win32/AnsiText.h"
#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

std::string ModulePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  while (true) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // GetModuleFileNameW fills the whole buffer when the path does not fit, so only a shorter
    // length is complete; otherwise the buffer doubles, 260 to 520 and so on.
    if (length < buffer.size()) return WideToUtf8(std::wstring_view(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

std::string Win32FileSystem::ProgramDirectory() {
  const std::string path = ModulePath();
  const std::size_t slash = path.find_last_of('\\');
  // A path without a backslash gives an empty directory.
  if (slash == std::string::npos) return {};
  // A drive root keeps its backslash: C:\ rather than C:.
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, slash);
}

std::string Win32FileSystem::ExecutableBaseName() {
  const std::string path = ModulePath();
  // With no backslash, npos + 1 is 0 and the whole path is used. The last dot and everything after
  // it go, so C:\Tools\stayvo.exe gives stayvo.
  std::string name = path.substr(path.find_last_of('\\') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string Win32FileSystem::FindFirstNormalFile(const std::string& path) {
  constexpr DWORD kNotNormal = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(Utf8ToWide(path).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // These three codes mean nothing matched and give an empty result. Any other error code goes
    // into the thrown message.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_NO_MORE_FILES) {
      return {};
    }
    throw std::runtime_error("Dateisuche fehlgeschlagen (" + std::to_string(error) + "): " + path);
  }
  std::string found;
  do {
    // Only the first entry with none of the three attributes is taken, and the search handle is
    // closed whether or not one was found.
    if ((entry.dwFileAttributes & kNotNormal) == 0) {
      found = WideToUtf8(entry.cFileName);
      break;
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return found;
}

bool Win32FileSystem::SetAttributesNormal(const std::string& path) {
  return SetFileAttributesW(Utf8ToWide(path).c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

bool Win32FileSystem::DeleteFile(const std::string& path) {
  return DeleteFileW(Utf8ToWide(path).c_str()) != 0;
}

OsVersionRecord Win32System::QueryOsVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  static_assert(sizeof(OSVERSIONINFOA) == 148);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&info);  // a failure leaves the record zero
#pragma GCC diagnostic pop
  OsVersionRecord record;
  record.osVersionInfoSize = info.dwOSVersionInfoSize;
  record.majorVersion = info.dwMajorVersion;
  record.minorVersion = info.dwMinorVersion;
  record.buildNumber = info.dwBuildNumber;
  record.platformId = info.dwPlatformId;
  return record;
}

double Win32System::SecondsSinceMidnight() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The same seconds-since-midnight value as the Linux port, at millisecond resolution.
  return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}

int Win32System::LocalYear() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wYear;
}

// A 64-bit count on every Windows supported (Vista on): it never wraps. The
// unbiased interrupt time leaves out the time the machine slept (Windows 7
// on); Vista's GetTickCount64 counts it in.
std::int64_t Win32System::MonotonicMilliseconds() {
  using UnbiasedTimeFn = BOOL(WINAPI*)(PULONGLONG);
  // Looked up once per process. A null pointer falls back to GetTickCount64, which counts sleep
  // in.
  static const auto unbiased = reinterpret_cast<UnbiasedTimeFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryUnbiasedInterruptTime")));
  ULONGLONG hundredNanoseconds = 0;
  if (unbiased != nullptr && unbiased(&hundredNanoseconds)) {
    // The interrupt time counts in 100 ns units, so 25,000,000 gives 2500 ms.
    return static_cast<std::int64_t>(hundredNanoseconds / 10000);
  }
  return static_cast<std::int64_t>(GetTickCount64());
}

}  // namespace stayvo::win32
