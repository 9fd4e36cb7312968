// The Windows adapters against the real facilities of the (Wine) system:
// profile files, the registry of the current user, the file system and the
// tray record. Paths and registry texts go through the calls ending in "W";
// for text that fits the ANSI code page the results must be exactly those
// of the "A" calls.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Fakes.h"
#include "settings/Autostart.h"
#include "settings/IniSettings.h"
#include "settings/Registry.h"
#include "settings/win32/Win32Settings.h"
#include "tray/NotifyIcon.h"
#include "tray/win32/Win32Tray.h"
#include "util/Paths.h"
#include "util/Platform.h"
#include "util/Version.h"
#include "util/win32/AnsiText.h"
#include "util/win32/Win32Api.h"
#include "util/win32/Win32System.h"

namespace stayvo::win32 {
namespace {

// The program's texts that carry umlauts, in UTF-8 and as Windows sees them.
const char* const kUmlautTexts[] = {"Fenster schließen", "Stayvo - Hält Ihre Internetverbindung",
                                    "In welchen Abständen"};
const wchar_t* const kUmlautTextsWide[] = {L"Fenster schlie\u00DFen",
                                           L"Stayvo - H\u00E4lt Ihre Internetverbindung",
                                           L"In welchen Abst\u00E4nden"};

// Builds a folder named after the process id under the temp path and returns it in UTF-8 with a
// trailing backslash, so callers append file names directly. The result of CreateDirectoryW is not
// checked, so a folder left by an earlier run with the same id is reused as it is.
std::string TempDirectory() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring directory = std::wstring(base) + L"stayvo-adapters-" +
                           std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(directory.c_str(), nullptr);
  return WideToUtf8(directory);
}

// Expects a trailing backslash, because it appends "*" and each entry name straight onto the path.
// Entries are emptied depth-first, and the folder itself is removed last, once it is empty.
void RemoveTree(const std::string& directory) {
  const std::wstring wide = Utf8ToWide(directory);
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((wide + L"*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // The search lists the folder itself and its parent as well; recursing into them would climb
      // out of the tree or never end.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = wide + name;
      // Read-only files and folders refuse deletion, so every entry is reset to normal before it
      // is removed.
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

// Returns "<missing>" for a file that cannot be opened, so a failed expectation shows an absent
// file apart from an empty one. The buffer is sized from GetFileSize and then cut to the count
// ReadFile reports.
std::string ReadBytes(const std::string& path) {
  const HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  return bytes.substr(0, read);
}

// CREATE_ALWAYS truncates or creates the file, so the file ends up holding exactly these bytes. A
// failed ASSERT here returns only from this helper, and the calling test carries on.
void WriteBytes(const std::string& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Each test gets the per-process folder in SetUp, and TearDown removes it with everything in it,
// also after failed expectations.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override { dir = TempDirectory(); }
  void TearDown() override { RemoveTree(dir); }
  std::string dir;
};

// Folder names a user's profile may carry: ones the ANSI code page (1252
// here) holds, and ones only UTF-16 holds.
const char* const kAnsiFolders[] = {"Gr\xC3\xB6\xC3\x9F" "e M\xC3\xBCller", "caf\xC3\xA9 & \xE2\x82\xAC"};
const char* const kWideOnlyFolders[] = {
    "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9",  // Cyrillic
    "\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82 \xE6\x9D\xB1",            // Greek and a CJK sign
};

// The byte-for-byte comparisons with the "A" calls hold only where the folder names and texts
// convert the same way, so those tests skip on other code pages.
bool IsAnsiCodePage1252() { return GetACP() == 1252; }

// ---- settings file ------------------------------------------------------

using ProfileTest = TempFolder;

// The later calls pass an empty path and still expect the file's values, so the test relies on
// IniSettings keeping the path from the first read.
TEST_F(ProfileTest, WritingTheIntervalKeepsEveryOtherLineAndTheCrLfEnds) {
  const std::string path = dir + "Stayvo.ini";
  // A hand-edited file: comments, another section, a key the program does
  // not know, text in the ANSI code page. (No blank line: Wine's profile
  // writer drops blank lines.)
  const std::string before = "; von Hand geschrieben\r\n"
                             "[Andere]\r\n"
                             "Schl" + Utf8ToAnsi("ü") + "ssel=Wert\r\n"
                             "[Options]\r\n"
                             "; Intervall als Listenindex\r\n"
                             "Interval=3\r\n"
                             "PingOnStartup=1\r\n";
  WriteBytes(path, before);

  Win32Profile profile;
  IniSettings settings(profile);
  EXPECT_EQ(settings.IniRead("Options", "Interval", "-1", path), "3");
  EXPECT_EQ(settings.IniRead("Options", "PingOnStartup", "0", ""), "1");
  // The key is spelt in UTF-8 here but stored in the ANSI code page in the file, so this also
  // checks that key names are converted on the way in.
  EXPECT_EQ(settings.IniRead("Andere", "Schlüssel", "", ""), "Wert");
  settings.IniWrite("Options", "Interval", "16", "");

  std::string expected = before;
  // "Interval=3" is 10 characters, so only those bytes become "Interval=16"; every other byte,
  // including the comments, the other section and each CR LF, must stay the same.
  expected.replace(expected.find("Interval=3"), 10, "Interval=16");
  EXPECT_EQ(ReadBytes(path), expected);
}

// A file that does not exist yet gives the default. The first write creates the file holding only
// the section and the key, with CR LF ends.
TEST_F(ProfileTest, MissingFileSectionOrKeyGiveTheDefaultAndTheFirstWriteCreatesTheFile) {
  const std::string path = dir + "Stayvo.ini";
  Win32Profile profile;
  IniSettings settings(profile);
  EXPECT_EQ(settings.IniRead("Options", "Interval", "-1", path), "-1");
  settings.IniWrite("Options", "Interval", "6", "");
  EXPECT_EQ(ReadBytes(path), "[Options]\r\nInterval=6\r\n");
  // The section now exists but the key does not, and after that the section itself is missing:
  // both cases fall back to the default given.
  EXPECT_EQ(settings.IniRead("Options", "PingOnStartup", "0", ""), "0");
  EXPECT_EQ(settings.IniRead("Fehlt", "Interval", "x", ""), "x");
}

TEST_F(ProfileTest, UmlautsArriveIntact) {
  const std::string path = dir + "Stayvo.ini";
  Win32Profile profile;
  for (std::size_t i = 0; i < std::size(kUmlautTexts); ++i) {
    const std::string key = "Text" + std::to_string(i);
    // Each text is written through the adapter and read back twice: once through
    // GetPrivateProfileStringW, which shows what is really stored, and once through the adapter,
    // which must return the same UTF-8.
    ASSERT_TRUE(profile.WriteString("Options", key, kUmlautTexts[i], path));
    wchar_t stored[256] = L"";
    GetPrivateProfileStringW(L"Options", Utf8ToWide(key).c_str(), L"", stored, 256,
                             Utf8ToWide(path).c_str());
    EXPECT_EQ(std::wstring(stored), kUmlautTextsWide[i]);
    EXPECT_EQ(profile.GetString("Options", key, "", kProfileBufferSize, path), kUmlautTexts[i]);
  }
}

// The same file, byte for byte, as the "A" calls write for text of the code
// page; and a file in a folder outside it is written and read where it is.
TEST_F(ProfileTest, SameBytesAsTheAnsiCallsAndAnyFolderName) {
  // The ANSI file and the adapter's file share one folder, so each comparison is made under the
  // same folder name.
  if (!IsAnsiCodePage1252()) GTEST_SKIP() << "the comparison is for code page 1252";
  Win32Profile profile;
  for (const char* folder : kAnsiFolders) {
    SCOPED_TRACE(folder);
    const std::string ours = dir + folder + "\\Stayvo.ini";
    const std::string theirs = dir + folder + "\\Ansi.ini";
    CreateDirectoryW(Utf8ToWide(dir + folder).c_str(), nullptr);
    for (const char* text : kUmlautTexts) {
      // Each text serves as both key and value, so section lines, key names and values are all
      // compared.
      ASSERT_TRUE(profile.WriteString("Options", text, text, ours));
      ASSERT_TRUE(WritePrivateProfileStringA("Options", Utf8ToAnsi(text).c_str(),
                                             Utf8ToAnsi(text).c_str(), Utf8ToAnsi(theirs).c_str()));
      char ansi[256] = "";
      GetPrivateProfileStringA("Options", Utf8ToAnsi(text).c_str(), "", ansi, 256,
                               Utf8ToAnsi(theirs).c_str());
      // The adapter's read must match the ANSI read once that read is converted to UTF-8.
      EXPECT_EQ(profile.GetString("Options", text, "", kProfileBufferSize, ours), AnsiToUtf8(ansi));
    }
    // After all texts are written, both files must be identical byte for byte, with the same
    // encoding and the same line ends.
    EXPECT_EQ(ReadBytes(ours), ReadBytes(theirs));
  }
  // The "A" calls cannot name these folders, so here only the adapter's own write, the file's
  // bytes and the read-back are checked.
  for (const char* folder : kWideOnlyFolders) {
    SCOPED_TRACE(folder);
    const std::string path = dir + folder + "\\Stayvo.ini";
    CreateDirectoryW(Utf8ToWide(dir + folder).c_str(), nullptr);
    ASSERT_TRUE(profile.WriteString("Options", "Interval", "6", path));
    EXPECT_EQ(ReadBytes(path), "[Options]\r\nInterval=6\r\n");
    EXPECT_EQ(profile.GetString("Options", "Interval", "", kProfileBufferSize, path), "6");
  }
}

// The value is far longer than kProfileBufferSize, and the read returns kProfileBufferSize - 1
// characters, one place being kept for the terminating NUL.
TEST_F(ProfileTest, AValueLongerThanTheBufferComesBackCutToItsSizeLessOne) {
  const std::string path = dir + "Stayvo.ini";
  // Written as a user would: Wine's profile writer fails on such a value.
  WriteBytes(path, "[Options]\r\nLang=" + std::string(40000, 'x') + "\r\n");
  Win32Profile profile;
  EXPECT_EQ(profile.GetString("Options", "Lang", "", kProfileBufferSize, path),
            std::string(kProfileBufferSize - 1, 'x'));
}

// ---- registry -------------------------------------------------------------

constexpr const char* kTestKey = "Software\\StayvoAdapterTest";

// Clean runs both before and after each test, so a value left by an aborted run does not change
// the outcome of the next one.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean() {
    RegDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
    // A Run value left behind would start the program with the next wineboot.
    HKEY run;
    // The test removes the product's value under the key that Registry::RunKeyPath(false) names,
    // and does so only if that key opens.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Registry::RunKeyPath(false).c_str(), 0, KEY_ALL_ACCESS,
                      &run) == ERROR_SUCCESS) {
      RegDeleteValueA(run, kProductName);
      RegCloseKey(run);
    }
  }
  // Reads through RegGetValueW, so the result shows the UTF-16 actually stored, apart from the
  // adapter's own conversion. Any failure, including a value larger than the 512-character buffer,
  // gives "<missing>".
  static std::wstring StoredText(const char* subKey, const char* name) {
    wchar_t data[512] = L"";
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, Utf8ToWide(subKey).c_str(), Utf8ToWide(name).c_str(),
                     RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS) {
      return L"<missing>";
    }
    return data;
  }

  // Declared before registry, so it is constructed first; registry is built on a reference to it.
  Win32Registry port;
  Registry registry{port};
};

// The key does not exist at first, so the existence check is false and the read gives an empty
// text. Writing creates the key on the way.
TEST_F(RegistryTest, ValueWrittenReadAndDeletedWithItsKeyCreatedOnTheWay) {
  EXPECT_FALSE(registry.RegValueExists(kHkeyCurrentUser, kTestKey, "Pfad"));
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kTestKey, "Pfad"), "");
  registry.RegValueWrite(kHkeyCurrentUser, kTestKey, "Pfad", "C:\\X", kRegSz);
  EXPECT_TRUE(registry.RegValueExists(kHkeyCurrentUser, kTestKey, "Pfad"));
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kTestKey, "Pfad"), "C:\\X");
  registry.RegValueDelete(kHkeyCurrentUser, kTestKey, "Pfad");
  EXPECT_FALSE(registry.RegValueExists(kHkeyCurrentUser, kTestKey, "Pfad"));
  // Deleting again, or under a key that does not exist, changes nothing.
  registry.RegValueDelete(kHkeyCurrentUser, kTestKey, "Pfad");
  registry.RegValueDelete(kHkeyCurrentUser, "Software\\StayvoGibtEsNicht", "Pfad");
}

// Through the "A" view an empty REG_SZ occupies one byte, its NUL. A NULL data pointer makes
// RegGetValueA report only the type and the size. The value exists even though its text is empty.
TEST_F(RegistryTest, AnEmptyTextIsStoredAsItsNulAndCountsAsExisting) {
  registry.RegValueWrite(kHkeyCurrentUser, kTestKey, "Leer", "", kRegSz);
  DWORD size = 0;
  DWORD type = 0;
  ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, kTestKey, "Leer", RRF_RT_ANY | RRF_NOEXPAND, &type,
                         nullptr, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 1u);
  EXPECT_TRUE(registry.RegValueExists(kHkeyCurrentUser, kTestKey, "Leer"));
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kTestKey, "Leer"), "");
}

TEST_F(RegistryTest, UmlautsArriveIntact) {
  for (std::size_t i = 0; i < std::size(kUmlautTexts); ++i) {
    const std::string name = "Text" + std::to_string(i);
    registry.RegValueWrite(kHkeyCurrentUser, kTestKey, name, kUmlautTexts[i], kRegSz);
    EXPECT_EQ(StoredText(kTestKey, name.c_str()), kUmlautTextsWide[i]);
    EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kTestKey, name), kUmlautTexts[i]);
  }
}

// A Run value naming a program in any folder: for text of the code page the
// stored UTF-16 is what the "A" call stores, and text outside it is stored
// whole, not as question marks.
TEST_F(RegistryTest, SameStoredTextAsTheAnsiCallsAndAnyFolderName) {
  if (!IsAnsiCodePage1252()) GTEST_SKIP() << "the comparison is for code page 1252";
  // Gives the raw bytes RegQueryValueExW returns for a name. If the key does not open it returns
  // the untouched 1024 zero bytes; if the value query fails it returns an empty vector.
  const auto storedBytes = [](const char* name) {
    HKEY key;
    std::vector<BYTE> data(1024);
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return data;
    if (RegQueryValueExW(key, Utf8ToWide(name).c_str(), nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS) {
      size = 0;
    }
    RegCloseKey(key);
    data.resize(size);
    return data;
  };
  for (const char* folder : kAnsiFolders) {
    // The path holds a space and is not quoted, so it reaches the "A" call exactly as it reaches
    // the adapter.
    const std::string data = std::string("C:\\Users\\") + folder + "\\Stayvo.exe /AUTOSTART";
    SCOPED_TRACE(data);
    registry.RegValueWrite(kHkeyCurrentUser, kTestKey, "Ours", data, kRegSz);
    HKEY key;
    // RegCreateKeyA opens the test key, which the adapter's write has already created.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kTestKey, &key), ERROR_SUCCESS);
    const std::string ansi = Utf8ToAnsi(data);
    RegSetValueExA(key, "Theirs", 0, REG_SZ, reinterpret_cast<const BYTE*>(ansi.c_str()),
                   static_cast<DWORD>(ansi.size() + 1));
    RegCloseKey(key);
    // Compared as stored UTF-16 bytes: the adapter must store what Windows itself converts from
    // the ANSI text.
    EXPECT_EQ(storedBytes("Ours"), storedBytes("Theirs"));
    char ansiRead[1024] = "";
    DWORD ansiSize = sizeof(ansiRead);
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, kTestKey, "Theirs", RRF_RT_REG_SZ, nullptr, ansiRead,
                           &ansiSize),
              ERROR_SUCCESS);
    // The adapter's read must equal the ANSI read converted to UTF-8.
    EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kTestKey, "Ours"), AnsiToUtf8(ansiRead));
  }
  for (const char* folder : kWideOnlyFolders) {
    const std::string data = std::string("\"C:\\Users\\") + folder + "\\Stayvo.exe\" /AUTOSTART";
    SCOPED_TRACE(data);
    // Without an ANSI counterpart, the check is that the stored UTF-16 equals the whole text and
    // that the read gives back the UTF-8 unchanged.
    registry.RegValueWrite(kHkeyCurrentUser, kTestKey, "Ours", data, kRegSz);
    EXPECT_EQ(StoredText(kTestKey, "Ours"), Utf8ToWide(data));
    EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kTestKey, "Ours"), data);
  }
}

TEST_F(RegistryTest, RunValueOfTheCurrentUserWrittenSeenAndDeleted) {
  // Writes with both flags false; the value must appear in the current user's Run key and not
  // under RunOnce.
  registry.RunValueWrite(kProductName, "C:\\Tools\\Stayvo.exe /AUTOSTART", false, false);
  EXPECT_TRUE(registry.RunValueExists(kProductName, false, false));
  EXPECT_FALSE(registry.RunValueExists(kProductName, false, true));  // RunOnce
  EXPECT_EQ(StoredText("Software\\Microsoft\\Windows\\CurrentVersion\\Run", kProductName),
            L"C:\\Tools\\Stayvo.exe /AUTOSTART");
  registry.RunValueDelete(kProductName, false, false);
  EXPECT_FALSE(registry.RunValueExists(kProductName, false, false));
}

// The program's directory as another installation would have it.
class RelocatedProgram : public Win32FileSystem {
 public:
  // Stands in for the program's directory with a folder name that is not plain ASCII, so Autostart
  // builds the Run value from that folder.
  explicit RelocatedProgram(std::string directory) : directory_(std::move(directory)) {}
  std::string ProgramDirectory() override { return directory_; }

 private:
  std::string directory_;
};

class AutostartTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    // The Startup folder comes from the user's shell folders key through the same registry wrapper
    // the program uses, and the shortcut path is built from it.
    startup = registry.RegValueRead(kHkeyCurrentUser, kShellFoldersKey, "Startup");
    shortcut = startup + "\\Stayvo.lnk";
    // As the options window wires its check box.
    box.onClick = [this] { autostart.ApplyAutoStartCheck(box); };
  }
  void TearDown() override {
    // The shortcut may have been placed read-only or hidden, so its attributes are reset before it
    // is deleted. The base class then removes the Run value.
    SetFileAttributesW(Utf8ToWide(shortcut).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Utf8ToWide(shortcut).c_str());
    RegistryTest::TearDown();
  }
  void PlaceShortcut(DWORD attributes) {
    // Only the file's presence and attributes matter to Autostart here, not its contents.
    WriteBytes(shortcut, "L\0\0\0");
    SetFileAttributesW(Utf8ToWide(shortcut).c_str(), attributes);
  }
  // Any attributes at all count as present, whether the file is hidden, read-only or normal.
  bool ShortcutThere() const {
    return GetFileAttributesW(Utf8ToWide(shortcut).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::string startup;
  std::string shortcut;
  // Members are constructed in declaration order, so files, messages and the inherited registry
  // all exist before autostart takes references to them.
  RelocatedProgram files{"C:\\Program Files\\Stayvo T\xC3\xA4st"};
  stayvo::testing::RecordingMessages messages;
  Autostart autostart{registry, files, messages};
  CheckBox box;
};

TEST_F(AutostartTest, TheStartupShellFolderIsReadAndExists) {
  ASSERT_FALSE(startup.empty());
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(startup).c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << startup;
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(AutostartTest, AReadOnlyShortcutIsReplacedByAQuotedRunValue) {
  // A read-only shortcut must still be found and removed with no message shown. The check box is
  // then ticked, and the Run value replaces the shortcut.
  PlaceShortcut(FILE_ATTRIBUTE_READONLY);
  autostart.InitAutoStartCheck(box);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(ShortcutThere());
  EXPECT_EQ(box.Value(), 1);
  // The expected path joins the relocated directory with the adapter's executable base name.
  // Because it contains a space, the value quotes the path before the "/AUTOSTART" argument.
  const std::wstring exe = L"C:\\Program Files\\Stayvo T\u00E4st\\" +
                           Utf8ToWide(files.ExecutableBaseName()) + L".exe";
  EXPECT_EQ(StoredText("Software\\Microsoft\\Windows\\CurrentVersion\\Run", kProductName),
            L"\"" + exe + L"\" /AUTOSTART");
  // The next start mirrors the value and writes nothing.
  CheckBox next;
  next.onClick = [&] { autostart.ApplyAutoStartCheck(next); };
  // A second check box, set up the way the next program start would, reads the Run value and is
  // ticked.
  autostart.InitAutoStartCheck(next);
  EXPECT_EQ(next.Value(), 1);
}

TEST_F(AutostartTest, AHiddenShortcutIsNotFoundAndNothingIsWritten) {
  // File lookups find only normal files, as the file-system test shows, so a hidden shortcut stays
  // where it is and the box stays unticked.
  PlaceShortcut(FILE_ATTRIBUTE_HIDDEN);
  autostart.InitAutoStartCheck(box);
  EXPECT_TRUE(ShortcutThere());
  EXPECT_EQ(box.Value(), 0);
  EXPECT_FALSE(registry.RunValueExists(kProductName, false, false));
  // A later tick and untick write and delete the value.
  box.UserClick();
  EXPECT_TRUE(registry.RunValueExists(kProductName, false, false));
  box.UserClick();
  EXPECT_FALSE(registry.RunValueExists(kProductName, false, false));
}

// ---- file system, program location, OS version ----------------------------

using FileSystemTest = TempFolder;

TEST_F(FileSystemTest, OnlyNormalFilesAreFound) {
  struct Entry {
    const char* name;
    // An attributes value of 0 marks the entries that are created as folders instead of files.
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
    if (entry.attributes == 0) {
      CreateDirectoryW(path.c_str(), nullptr);
    } else {
      WriteBytes(dir + entry.name, "x");
      SetFileAttributesW(path.c_str(), entry.attributes);
    }
  }
  Win32FileSystem files;
  struct Case {
    std::string path;
    bool exists;
  };
  // The patterns are searches, so "a-*.dat" finds only the hidden and system files and therefore
  // reports false, while "*.txt" finds a normal file. Missing folders, an empty path, an unknown
  // drive and invalid characters all give false.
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
  // Returns only the found entry's name, not its folder, and returns it in UTF-8.
  EXPECT_EQ(files.FindFirstNormalFile(dir + "Gr*.htm"), "Gr\xC3\xB6\xC3\x9F" "e.htm");
}

TEST_F(FileSystemTest, AttributesResetAndFileDeleted) {
  const std::string path = dir + "Stayvo.lnk";
  WriteBytes(path, "x");
  SetFileAttributesW(Utf8ToWide(path).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  Win32FileSystem files;
  // Deletion fails while the file is read-only, and it succeeds once SetAttributesNormal has
  // cleared that attribute.
  EXPECT_FALSE(files.DeleteFile(path));  // read-only
  EXPECT_TRUE(files.SetAttributesNormal(path));
  // Wine reports a normal file as an archive; Windows reports it as normal.
  EXPECT_EQ(GetFileAttributesW(Utf8ToWide(path).c_str()) &
                (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            0u);
  EXPECT_TRUE(files.DeleteFile(path));
  // Once the file is gone, deleting it again and resetting its attributes both report failure.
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
    CreateDirectoryW(Utf8ToWide(here).c_str(), nullptr);
    const std::string page = here + folder + ".htm";
    WriteBytes(page, "<html>");
    EXPECT_TRUE(FileExists(files, page));
    // The search pattern contains the folder name. If that name were converted to question marks,
    // the search could match other folders.
    EXPECT_EQ(files.FindFirstNormalFile(here + "*.htm"), std::string(folder) + ".htm");
    const std::string shortcut = here + "Stayvo.lnk";
    WriteBytes(shortcut, "L");
    SetFileAttributesW(Utf8ToWide(shortcut).c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(files.SetAttributesNormal(shortcut));
    EXPECT_TRUE(files.DeleteFile(shortcut));
    EXPECT_FALSE(FileExists(files, shortcut));
  }
}

TEST(ProgramLocationTest, AppDirAndExePathNameThisProgram) {
  wchar_t module[MAX_PATH];
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring expected = module;
  Win32FileSystem files;
  // ExePath must equal the module file name that GetModuleFileNameW reports for this process.
  EXPECT_EQ(Utf8ToWide(ExePath(files)), expected);
  const std::string appDir = AppDir(files);
  // AppDir is the module path up to and including its last backslash.
  EXPECT_EQ(Utf8ToWide(appDir), expected.substr(0, expected.find_last_of(L'\\') + 1));
  // The folder must end in a single backslash, with no second one appended.
  EXPECT_NE(appDir.substr(appDir.size() - 2), "\\\\");
}

TEST(OsVersionTest, TheVersionTextIsWhatWindowsReports) {
  Win32System system;
  const OsVersionRecord record = system.QueryOsVersion();
  EXPECT_EQ(record.osVersionInfoSize, 148u);
  OSVERSIONINFOW wide{};
  wide.dwOSVersionInfoSize = sizeof(wide);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExW(&wide);
#pragma GCC diagnostic pop
  // Only the low 16 bits of the build number enter the text. For example, 0x00011DB1 & 0xFFFF =
  // 0x1DB1 = 7601.
  EXPECT_EQ(WindowsVersionText(system), std::to_string(wide.dwMajorVersion) + "." +
                                            std::to_string(wide.dwMinorVersion) + "." +
                                            std::to_string(wide.dwBuildNumber & 0xFFFF));
}

// ---- the tray record --------------------------------------------------------

std::uint32_t U32(const std::array<std::uint8_t, kNotifyIconDataSize>& bytes, std::size_t at) {
  // The four bytes are read little-endian, so 0x34 0x12 0x00 0x00 gives 0x1234. The top byte is
  // cast first because shifting a promoted int by 24 could reach its sign bit.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::wstring TipOf(const std::array<std::uint8_t, kNotifyIconDataSize>& bytes) {
  // The tip is ANSI text that starts at byte 24 of the record. The NUL check on the record's last
  // byte keeps the C-string read inside the array.
  const char* tip = reinterpret_cast<const char*>(bytes.data() + 24);
  EXPECT_EQ(bytes[kNotifyIconDataSize - 1], 0) << "the tip must end in a NUL";
  // Converting ANSI to UTF-8 and then to UTF-16 lets the tip be compared with the wide literals.
  return Utf8ToWide(AnsiToUtf8(tip));
}

TEST(NotifyIconDataTest, TheRecordGoesOutAsTheShellReadsIt) {
  // The values 0x1234 and 0x5678 passed to MakeRecord must reappear at offsets 4 and 20, and the 0
  // at offset 8. Offsets 0, 12 and 16 hold the fixed values this record carries.
  const auto bytes = NotifyIconDataBytes(
      NotifyIcon::MakeRecord(0x1234, 0, 0x5678, "Stayvo - Links: AutoPing an/aus. Rechts: Optionen"));
  EXPECT_EQ(U32(bytes, 0), 88u);
  EXPECT_EQ(U32(bytes, 4), 0x1234u);
  EXPECT_EQ(U32(bytes, 8), 0u);
  EXPECT_EQ(U32(bytes, 12), 7u);
  EXPECT_EQ(U32(bytes, 16), 1024u);
  EXPECT_EQ(U32(bytes, 20), 0x5678u);
  EXPECT_EQ(TipOf(bytes), L"Stayvo - Links: AutoPing an/aus. Rechts: Optionen");
}

TEST(NotifyIconDataTest, TipsWithUmlautsArriveIntactAndLongOnesKeepSixtyThreeCharacters) {
  for (std::size_t i = 0; i < std::size(kUmlautTexts); ++i) {
    EXPECT_EQ(TipOf(NotifyIconDataBytes(NotifyIcon::MakeRecord(1, 0, 2, kUmlautTexts[i]))),
              kUmlautTextsWide[i]);
  }
  // 70 characters, umlauts among them: the first 63 remain.
  std::string tip;
  std::wstring wide;
  // 35 pairs give 70 characters, which are 105 UTF-8 bytes. Keeping 63 characters means 31 whole
  // pairs plus the umlaut of the 32nd, so the tip is cut by characters, not by UTF-8 bytes.
  for (int i = 0; i < 35; ++i) {
    tip += "\xC3\xA4" "b";
    wide += L"\u00E4b";
  }
  EXPECT_EQ(TipOf(NotifyIconDataBytes(NotifyIcon::MakeRecord(1, 0, 2, tip))), wide.substr(0, 63));
}

}  // namespace
}  // namespace stayvo::win32
