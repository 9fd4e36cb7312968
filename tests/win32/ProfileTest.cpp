// The settings file through the profile calls of the (Wine) system: other
// lines and line ends kept, umlauts intact, the same bytes as the "A" calls
// for text of the code page, and any folder name.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "AdapterTestSupport.h"
#include "settings/IniSettings.h"
#include "settings/win32/Win32Settings.h"

namespace stayvo::win32 {
namespace {

using ProfileTest = TempFolder;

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
  EXPECT_EQ(settings.IniRead("Andere", "Schlüssel", "", ""), "Wert");
  settings.IniWrite("Options", "Interval", "16", "");

  std::string expected = before;
  expected.replace(expected.find("Interval=3"), 10, "Interval=16");
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(ProfileTest, MissingFileSectionOrKeyGiveTheDefaultAndTheFirstWriteCreatesTheFile) {
  const std::string path = dir + "Stayvo.ini";
  Win32Profile profile;
  IniSettings settings(profile);
  EXPECT_EQ(settings.IniRead("Options", "Interval", "-1", path), "-1");
  settings.IniWrite("Options", "Interval", "6", "");
  EXPECT_EQ(ReadBytes(path), "[Options]\r\nInterval=6\r\n");
  EXPECT_EQ(settings.IniRead("Options", "PingOnStartup", "0", ""), "0");
  EXPECT_EQ(settings.IniRead("Fehlt", "Interval", "x", ""), "x");
}

TEST_F(ProfileTest, UmlautsArriveIntact) {
  const std::string path = dir + "Stayvo.ini";
  Win32Profile profile;
  for (std::size_t i = 0; i < std::size(kUmlautTexts); ++i) {
    const std::string key = "Text" + std::to_string(i);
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
  if (!IsAnsiCodePage1252()) GTEST_SKIP() << "the comparison is for code page 1252";
  Win32Profile profile;
  for (const char* folder : kAnsiFolders) {
    SCOPED_TRACE(folder);
    const std::string ours = dir + folder + "\\Stayvo.ini";
    const std::string theirs = dir + folder + "\\Ansi.ini";
    CreateDirectoryW(Utf8ToWide(dir + folder).c_str(), nullptr);
    for (const char* text : kUmlautTexts) {
      ASSERT_TRUE(profile.WriteString("Options", text, text, ours));
      ASSERT_TRUE(WritePrivateProfileStringA("Options", Utf8ToAnsi(text).c_str(),
                                             Utf8ToAnsi(text).c_str(), Utf8ToAnsi(theirs).c_str()));
      char ansi[256] = "";
      GetPrivateProfileStringA("Options", Utf8ToAnsi(text).c_str(), "", ansi, 256,
                               Utf8ToAnsi(theirs).c_str());
      EXPECT_EQ(profile.GetString("Options", text, "", kProfileBufferSize, ours), AnsiToUtf8(ansi));
    }
    EXPECT_EQ(ReadBytes(ours), ReadBytes(theirs));
  }
  for (const char* folder : kWideOnlyFolders) {
    SCOPED_TRACE(folder);
    const std::string path = dir + folder + "\\Stayvo.ini";
    CreateDirectoryW(Utf8ToWide(dir + folder).c_str(), nullptr);
    ASSERT_TRUE(profile.WriteString("Options", "Interval", "6", path));
    EXPECT_EQ(ReadBytes(path), "[Options]\r\nInterval=6\r\n");
    EXPECT_EQ(profile.GetString("Options", "Interval", "", kProfileBufferSize, path), "6");
  }
}

TEST_F(ProfileTest, AValueLongerThanTheBufferComesBackCutToItsSizeLessOne) {
  const std::string path = dir + "Stayvo.ini";
  // Written as a user would: Wine's profile writer fails on such a value.
  WriteBytes(path, "[Options]\r\nLang=" + std::string(40000, 'x') + "\r\n");
  Win32Profile profile;
  EXPECT_EQ(profile.GetString("Options", "Lang", "", kProfileBufferSize, path),
            std::string(kProfileBufferSize - 1, 'x'));
}

}  // namespace
}  // namespace stayvo::win32
