// The registry of the current user and the autostart check box over it:
// values written, read and deleted, the same stored text as the "A" calls,
// and a shortcut of older installs turned into the Run value.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "AdapterTestSupport.h"
#include "Fakes.h"
#include "settings/Autostart.h"
#include "settings/Registry.h"
#include "settings/win32/Win32Settings.h"
#include "util/Paths.h"
#include "util/Platform.h"
#include "util/win32/Win32System.h"

namespace stayvo::win32 {
namespace {

// A throwaway key under the current user. SetUp and TearDown both delete it, so each test starts
// without it.
constexpr const char* kTestKey = "Software\\StayvoAdapterTest";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  // RegDeleteKeyA removes only a key without subkeys, which holds because the tests write values
  // directly under it. Failures on an absent key or value are ignored.
  static void Clean() {
    RegDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
    // A Run value left behind would start the program with the next wineboot.
    HKEY run;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Registry::RunKeyPath(false).c_str(), 0, KEY_ALL_ACCESS,
                      &run) == ERROR_SUCCESS) {
      // Only the product's value is removed. Other entries of the Run key stay.
      RegDeleteValueA(run, kProductName);
      RegCloseKey(run);
    }
  }
  // Reads the stored UTF-16 through the wide call, so the tests see exactly what is stored. A
  // failed read gives <missing>, which an empty value cannot be confused with.
  static std::wstring StoredText(const char* subKey, const char* name) {
    wchar_t data[512] = L"";
    // The size is in bytes: 512 wide characters are 1024 bytes.
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, Utf8ToWide(subKey).c_str(), Utf8ToWide(name).c_str(),
                     RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS) {
      return L"<missing>";
    }
    return data;
  }

  Win32Registry port;
  // registry takes port, so port must be declared first to be constructed first.
  Registry registry{port};
};

TEST_F(RegistryTest, ValueWrittenReadAndDeletedWithItsKeyCreatedOnTheWay) {
  // A missing value reads as an empty text, so existence has to be asked for separately.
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

// An empty text is written as a one-byte REG_SZ, its terminating NUL, as the ANSI query's size
// shows. It counts as existing even though it reads back empty.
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
    // The stored UTF-16 is compared directly, so a wrong conversion on write is caught even if the
    // read would convert it back.
    EXPECT_EQ(StoredText(kTestKey, name.c_str()), kUmlautTextsWide[i]);
    EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kTestKey, name), kUmlautTexts[i]);
  }
}

// A Run value naming a program in any folder: for text of the code page the
// stored UTF-16 is what the "A" call stores, and text outside it is stored
// whole, not as question marks.
TEST_F(RegistryTest, SameStoredTextAsTheAnsiCallsAndAnyFolderName) {
  if (!IsAnsiCodePage1252()) GTEST_SKIP() << "the comparison is for code page 1252";
  // Returns a value's raw bytes read through the wide call, so both values are compared as stored
  // UTF-16. A failed query returns no bytes.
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
    const std::string data = std::string("C:\\Users\\") + folder + "\\Stayvo.exe /AUTOSTART";
    SCOPED_TRACE(data);
    registry.RegValueWrite(kHkeyCurrentUser, kTestKey, "Ours", data, kRegSz);
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kTestKey, &key), ERROR_SUCCESS);
    const std::string ansi = Utf8ToAnsi(data);
    // The size counts the terminating NUL, as a REG_SZ written with RegSetValueExA needs.
    RegSetValueExA(key, "Theirs", 0, REG_SZ, reinterpret_cast<const BYTE*>(ansi.c_str()),
                   static_cast<DWORD>(ansi.size() + 1));
    RegCloseKey(key);
    // Equal bytes mean the UTF-8 write stored what the system's own ANSI-to-UTF-16 conversion
    // stores.
    EXPECT_EQ(storedBytes("Ours"), storedBytes("Theirs"));
    char ansiRead[1024] = "";
    DWORD ansiSize = sizeof(ansiRead);
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, kTestKey, "Theirs", RRF_RT_REG_SZ, nullptr, ansiRead,
                           &ansiSize),
              ERROR_SUCCESS);
    // Reading back must give the ANSI read converted to UTF-8.
    EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kTestKey, "Ours"), AnsiToUtf8(ansiRead));
  }
  for (const char* folder : kWideOnlyFolders) {
    // Here the path is quoted, and the stored text must equal the whole wide conversion, with no
    // characters replaced.
    const std::string data = std::string("\"C:\\Users\\") + folder + "\\Stayvo.exe\" /AUTOSTART";
    SCOPED_TRACE(data);
    registry.RegValueWrite(kHkeyCurrentUser, kTestKey, "Ours", data, kRegSz);
    EXPECT_EQ(StoredText(kTestKey, "Ours"), Utf8ToWide(data));
    EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kTestKey, "Ours"), data);
  }
}

TEST_F(RegistryTest, RunValueOfTheCurrentUserWrittenSeenAndDeleted) {
  // With both flags false the value goes under the current user's Run key, as the path check below
  // shows. The same name with the last flag true, marked RunOnce, stays absent.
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
  explicit RelocatedProgram(std::string directory) : directory_(std::move(directory)) {}
  // Only the program folder changes. Everything else, ExecutableBaseName included, comes from the
  // real file system.
  std::string ProgramDirectory() override { return directory_; }

 private:
  std::string directory_;
};

// Inherits the registry cleanup, so the Run value written here is removed after every test.
class AutostartTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    // The Startup folder is read from the shell folders key, and the shortcut is expected directly
    // in it.
    startup = registry.RegValueRead(kHkeyCurrentUser, kShellFoldersKey, "Startup");
    shortcut = startup + "\\Stayvo.lnk";
    // As the options window wires its check box.
    box.onClick = [this] { autostart.ApplyAutoStartCheck(box); };
  }
  void TearDown() override {
    // The attributes are reset first, because a read-only shortcut cannot be deleted. Both calls
    // simply fail when the shortcut is already gone.
    SetFileAttributesW(Utf8ToWide(shortcut).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Utf8ToWide(shortcut).c_str());
    RegistryTest::TearDown();
  }
  void PlaceShortcut(DWORD attributes) {
    // The content only has to make the file exist. Its attributes decide whether the search finds
    // it.
    WriteBytes(shortcut, "L\0\0\0");
    SetFileAttributesW(Utf8ToWide(shortcut).c_str(), attributes);
  }
  bool ShortcutThere() const {
    return GetFileAttributesW(Utf8ToWide(shortcut).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::string startup;
  std::string shortcut;
  // A program folder outside plain ASCII, so the Run value's conversion is exercised.
  RelocatedProgram files{"C:\\Program Files\\Stayvo T\xC3\xA4st"};
  stayvo::testing::RecordingMessages messages;
  // autostart takes registry, files and messages, all of which are declared before it.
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
  PlaceShortcut(FILE_ATTRIBUTE_READONLY);
  // A read-only file is still a normal file and is found. InitAutoStartCheck removes it, writes
  // the Run value in its place without any message, and ticks the box.
  autostart.InitAutoStartCheck(box);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(ShortcutThere());
  EXPECT_EQ(box.Value(), 1);
  // The expected value is the relocated folder, the executable base name and .exe, in quotes,
  // followed by /AUTOSTART.
  const std::wstring exe = L"C:\\Program Files\\Stayvo T\u00E4st\\" +
                           Utf8ToWide(files.ExecutableBaseName()) + L".exe";
  EXPECT_EQ(StoredText("Software\\Microsoft\\Windows\\CurrentVersion\\Run", kProductName),
            L"\"" + exe + L"\" /AUTOSTART");
  // The next start mirrors the value and writes nothing.
  CheckBox next;
  next.onClick = [&] { autostart.ApplyAutoStartCheck(next); };
  // The value is already there, so the new box is ticked from it.
  autostart.InitAutoStartCheck(next);
  EXPECT_EQ(next.Value(), 1);
}

TEST_F(AutostartTest, AHiddenShortcutIsNotFoundAndNothingIsWritten) {
  // A hidden file is not a normal file, so it is not found. The shortcut stays, the box stays
  // unticked and no value is written.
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

}  // namespace
}  // namespace stayvo::win32
