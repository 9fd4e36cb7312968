// The file system adapter and the program's location: normal files only,
// attributes reset, folders outside the ANSI code page searched and
// cleaned up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdapterTestSupport.h"
#include "util/Paths.h"
#include "util/win32/Win32System.h"

namespace stayvo::win32 {
namespace {

using FileSystemTest = TempFolder;

// Creates one entry per attribute kind in the temporary folder, then checks FileExists against
// exact names, wildcard patterns, missing paths and unusable names. Hidden, system and directory
// entries must all be reported as absent even though they exist on disk.
TEST_F(FileSystemTest, OnlyNormalFilesAreFound) {
  struct Entry {
    const char* name;
    DWORD attributes;  // 0: a directory
  };
  const Entry entries[] = {
      {"normal.txt", FILE_ATTRIBUTE_NORMAL},     {"readonly.txt", FILE_ATTRIBUTE_READONLY},
      {"archive.txt", FILE_ATTRIBUTE_ARCHIVE},   {"a-hidden.dat", FILE_ATTRIBUTE_HIDDEN},
      {"a-system.dat", FILE_ATTRIBUTE_SYSTEM},   {"ordner", 0},
      {"Gr\xC3\xB6\xC3\x9F" "e.htm", FILE_ATTRIBUTE_NORMAL},
  };
  for (const auto& entry : entries) {
    const std::wstring path = Utf8ToWide(dir + entry.name);
    // A zero attribute marks the directory entry, which is created instead of written, so one
    // table can drive both kinds.
    if (entry.attributes == 0) {
      CreateDirectoryW(path.c_str(), nullptr);
    } else {
      WriteBytes(dir + entry.name, "x");
      // The attribute can only be applied once the file exists, so it is set after the write.
      SetFileAttributesW(path.c_str(), entry.attributes);
    }
  }
  Win32FileSystem files;
  struct Case {
    std::string path;
    bool exists;
  };
  // Wildcards go through the same check: a-*.dat matches only the hidden and system files and so
  // counts as absent, while *.txt matches normal files. The empty path, a drive with no volume and
  // a name with characters the file system forbids all give false.
  const Case cases[] = {
      {dir + "normal.txt", true},     {dir + "readonly.txt", true},
      {dir + "archive.txt", true},    {dir + "a-hidden.dat", false},
      {dir + "a-system.dat", false},  {dir + "ordner", false},
      {dir + "a-*.dat", false},       {dir + "*.txt", true},
      {dir + "Gr\xC3\xB6\xC3\x9F" "e.htm", true},
      {dir + "fehlt.txt", false},     {dir + "fehlt\\index.htm", false},
      {"", false},                    {"Q:\\kein\\Laufwerk.htm", false},
      {dir + "ung\xC3\xBCltig<>|.htm", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(files, c.path), c.exists) << c.path;
  }
  // FindFirstNormalFile returns only the file name, without the folder, in the same UTF-8 bytes it
  // was created with.
  EXPECT_EQ(files.FindFirstNormalFile(dir + "Gr*.htm"), "Gr\xC3\xB6\xC3\x9F" "e.htm");
}

TEST_F(FileSystemTest, AttributesResetAndFileDeleted) {
  const std::string path = dir + "Stayvo.lnk";
  WriteBytes(path, "x");
  SetFileAttributesW(Utf8ToWide(path).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  Win32FileSystem files;
  // The read-only bit makes the delete fail, so the attributes must be reset before a delete can
  // succeed.
  EXPECT_FALSE(files.DeleteFile(path));  // read-only
  EXPECT_TRUE(files.SetAttributesNormal(path));
  // Wine reports a normal file as an archive; Windows reports it as normal.
  EXPECT_EQ(GetFileAttributesW(Utf8ToWide(path).c_str()) &
                (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            0u);
  EXPECT_TRUE(files.DeleteFile(path));
  // Once the file is gone, both a second delete and an attribute reset report false.
  EXPECT_FALSE(files.DeleteFile(path));
  EXPECT_FALSE(files.SetAttributesNormal(path));
}

// The help search and the shortcut clean-up in folders the ANSI code page
// cannot name: through the "A" calls these would be question marks, which
// the search reads as wildcards.
TEST_F(FileSystemTest, FoldersOutsideTheCodePageAreSearchedAndCleanedUp) {
  Win32FileSystem files;
  for (const char* folder : kWideOnlyFolders) {
    SCOPED_TRACE(folder);
    const std::string here = dir + folder + "\\";
    // The folder is created through the wide call so that its name is stored whole.
    CreateDirectoryW(Utf8ToWide(here).c_str(), nullptr);
    const std::string page = here + folder + ".htm";
    WriteBytes(page, "<html>");
    EXPECT_TRUE(FileExists(files, page));
    EXPECT_EQ(files.FindFirstNormalFile(here + "*.htm"), std::string(folder) + ".htm");
    const std::string shortcut = here + "Stayvo.lnk";
    WriteBytes(shortcut, "L");
    // Read-only again makes the reset a precondition for the delete that follows.
    SetFileAttributesW(Utf8ToWide(shortcut).c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(files.SetAttributesNormal(shortcut));
    EXPECT_TRUE(files.DeleteFile(shortcut));
    EXPECT_FALSE(FileExists(files, shortcut));
  }
}

// Compares ExePath with the module name of the running test binary, and AppDir with that path cut
// after its last backslash.
TEST(ProgramLocationTest, AppDirAndExePathNameThisProgram) {
  wchar_t module[MAX_PATH];
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring expected = module;
  Win32FileSystem files;
  EXPECT_EQ(Utf8ToWide(ExePath(files)), expected);
  const std::string appDir = AppDir(files);
  EXPECT_EQ(Utf8ToWide(appDir), expected.substr(0, expected.find_last_of(L'\\') + 1));
  // The last two characters must not both be backslashes: the separator appears only once.
  EXPECT_NE(appDir.substr(appDir.size() - 2), "\\\\");
}

}  // namespace
}  // namespace stayvo::win32
