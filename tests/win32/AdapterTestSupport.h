#pragma once
// What the Windows adapter tests share: the program's texts with umlauts,
// folder names in and outside the ANSI code page, and a temporary folder
// with byte-exact file reads and writes. Paths go through the "W" calls.
#include <gtest/gtest.h>

#include <string>

#include "util/win32/AnsiText.h"
#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

// The program's texts that carry umlauts, in UTF-8 and as Windows sees them.
inline const char* const kUmlautTexts[] = {"Fenster schließen", "Stayvo - Hält Ihre Internetverbindung",
                                    "In welchen Abständen"};
inline const wchar_t* const kUmlautTextsWide[] = {L"Fenster schlie\u00DFen",
                                           L"Stayvo - H\u00E4lt Ihre Internetverbindung",
                                           L"In welchen Abst\u00E4nden"};

inline std::string TempDirectory() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring directory = std::wstring(base) + L"stayvo-adapters-" +
                           std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(directory.c_str(), nullptr);
  return WideToUtf8(directory);
}

inline void RemoveTree(const std::string& directory) {
  const std::wstring wide = Utf8ToWide(directory);
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((wide + L"*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = wide + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(WideToUtf8(path + L"\\"));
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryW(wide.c_str());
}

inline std::string ReadBytes(const std::string& path) {
  const HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  return bytes.substr(0, read);
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override { dir = TempDirectory(); }
  void TearDown() override { RemoveTree(dir); }
  std::string dir;
};

// Folder names a user's profile may carry: ones the ANSI code page (1252
// here) holds, and ones only UTF-16 holds.
inline const char* const kAnsiFolders[] = {"Gr\xC3\xB6\xC3\x9F" "e M\xC3\xBCller", "caf\xC3\xA9 & \xE2\x82\xAC"};
inline const char* const kWideOnlyFolders[] = {
    "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9",  // Cyrillic
    "\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82 \xE6\x9D\xB1",            // Greek and a CJK sign
};

inline bool IsAnsiCodePage1252() { return GetACP() == 1252; }

}  // namespace stayvo::win32
