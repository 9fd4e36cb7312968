/*
 * Checks the settings layer from several sides. The profile text functions read and rewrite
 * INI-style bytes, IniSettings sits over a fake profile store, command-line quoting and splitting
 * must round-trip, and the Registry wrapper sits over a fake registry port. The autostart check
 * box is tested as the shell loads and as it is clicked. The profile cases pin down line ends,
 * header and key parsing, UTF-16 files and refused values byte for byte, so any change to the
 * parser shows up as a changed output string. Contract breaks are caught by installing a handler
 * that records them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes.h"
#include "app/Settings.h"
#include "settings/CommandLine.h"
#include "settings/ProfileText.h"
#include "util/Contract.h"
#include "util/Platform.h"

namespace stayvo {
namespace {

using testing::EventLog;
using namespace std::string_literals;

TEST(ProfileTextTest, LookupRules) {
  // The file mixes a commented key, a padded lower-case key, a later duplicate, a quoted value, an
  // empty value, another section, and a second section whose name differs only in case. A few
  // bytes come before the first header.
  const std::string file =
      "\xEF\xBB\xBF[Options]\r\n"
      "; Interval=9\r\n"
      "  interval = 7  \r\n"
      "Interval=8\r\n"
      "Quoted=\"a b\"\r\n"
      "Empty=\r\n"
      "[Other]\r\n"
      "Key=other\r\n"
      "[OPTIONS]\r\n"
      "Late=1\r\n";
  EXPECT_EQ(ProfileLookup(file, "options", "INTERVAL"), "7");  // first key counts
  // Surrounding quotes are stripped from the value.
  EXPECT_EQ(ProfileLookup(file, "Options", "Quoted"), "a b");
  // An empty value is found and reads as empty, which is distinct from a missing key's nullopt.
  EXPECT_EQ(ProfileLookup(file, "Options", "Empty"), "");
  // Keys are looked up only in the requested section; Key lives under Other.
  EXPECT_EQ(ProfileLookup(file, "Options", "Key"), std::nullopt);
  EXPECT_EQ(ProfileLookup(file, "Other", "Key"), "other");
  EXPECT_EQ(ProfileLookup(file, "Options", "Late"), std::nullopt);  // first section counts
  EXPECT_EQ(ProfileLookup(file, "Missing", "Key"), std::nullopt);
  // An empty file has no sections at all.
  EXPECT_EQ(ProfileLookup("", "Options", "Interval"), std::nullopt);
}

// Every case writes Interval=6 into Options. The rewritten line takes the canonical spelling, and
// every other byte stays as it was.
TEST(ProfileTextTest, UpdateKeepsEveryOtherLine) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // A new key goes after the section's last key, before any blank lines or the next header. A
  // section that is missing entirely is appended at the end, and a line end is supplied first if
  // the file lacked one.
  const std::vector<Case> cases = {
      {"new file", "", "[Options]\nInterval=6\n"},
      {"replace in place, CRLF kept",
       "; mine\r\n[Options]\r\nInterval=3\r\nPingOnStartup=1\r\n",
       "; mine\r\n[Options]\r\nInterval=6\r\nPingOnStartup=1\r\n"},
      {"replace keeps name spacing of others",
       "[options]\n  INTERVAL = 3 \n", "[options]\nInterval=6\n"},
      {"add to section before blank lines and the next section",
       "[Options]\nPingOnStartup=1\n\n[Other]\nx=1\n",
       "[Options]\nPingOnStartup=1\nInterval=6\n\n[Other]\nx=1\n"},
      {"add section at end without final newline",
       "[Other]\nx=1", "[Other]\nx=1\n[Options]\nInterval=6\n"},
      {"last line of section without newline", "[Options]\nA=1",
       "[Options]\nA=1\nInterval=6\n"},
      {"only the first duplicate changes",
       "[Options]\nInterval=1\nInterval=2\n[Options]\nInterval=3\n",
       "[Options]\nInterval=6\nInterval=2\n[Options]\nInterval=3\n"},
      {"comment that looks like the key stays",
       "[Options]\n;Interval=1\n", "[Options]\n;Interval=1\nInterval=6\n"},
      {"binary and NUL bytes elsewhere survive",
       "\x01\x02\0junk\n[Options]\nInterval=1\n"s, "\x01\x02\0junk\n[Options]\nInterval=6\n"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProfileUpdate(c.before, "Options", "Interval", "6"), c.after) << c.name;
  }
}

// Bytes of a UTF-16 file with its byte order mark.
std::string Utf16(std::u16string_view text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  // Each UTF-16 unit is split into its high and low byte; a character outside one unit is given as
  // two units and passes through the same way.
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    // For little-endian the low byte is written first, for big-endian the high byte.
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  }
  return bytes;
}

// Files as editors, admins and other tools make them: what a read gives
// and the exact bytes after writing Interval=6.
TEST(ProfileTextTest, ReadsAndWritesWhatWindowsReads) {
  struct Case {
    const char* name;
    std::string before;
    std::optional<std::string> interval, ping;
    std::string after;
  };
  // Each row checks both reads and the exact bytes after writing Interval=6. With CR-only line
  // ends, for instance, the added key takes the CR of the line before, and a file with no final
  // line end gets one before the appended section.
  const std::vector<Case> cases = {
      {"CR LF, LF and CR mixed, each line keeps its end",
       "; a\r\n[Options]\rInterval=7\nPingOnStartup=1\r\n[X]\ry=1", "7", "1",
       "; a\r\n[Options]\rInterval=6\nPingOnStartup=1\r\n[X]\ry=1"},
      {"a lone CR inside an LF file ends a line",
       "[Options]\nInterval=7\rPingOnStartup=1\n", "7", "1",
       "[Options]\nInterval=6\rPingOnStartup=1\n"},
      {"CR only: a new key takes the line end of the line before",
       "[Options]\rPingOnStartup=1\r\r[X]\r", std::nullopt, "1",
       "[Options]\rPingOnStartup=1\rInterval=6\r\r[X]\r"},
      {"CR only, no final line end: the file's own end completes it",
       "[X]\ry=1", std::nullopt, std::nullopt, "[X]\ry=1\r[Options]\rInterval=6\r"},
      {"a header needs its ]: an unclosed [ is an ordinary line",
       "[Options]\n[Other\nInterval=7\n", "7", std::nullopt, "[Options]\n[Other\nInterval=6\n"},
      {"a header's name ends at its last ]",
       "[Opt]ions]\nInterval=1\n[Options] ; x\nInterval=7\n", "7", std::nullopt,
       "[Opt]ions]\nInterval=1\n[Options] ; x\nInterval=6\n"},
      {"a line without = is no key, as on Windows: it reads as missing; a write adds the key "
       "after it and keeps it",
       "[Options]\nPingOnStartup\nInterval\n", std::nullopt, std::nullopt,
       "[Options]\nPingOnStartup\nInterval\nInterval=6\n"},
      {"CR and Ctrl-Z are blanks around names and values",
       "[Options]\x1A\r\n\x1AInterval = 7\x1A\r\n\x1A", "7", std::nullopt,
       "[Options]\x1A\r\nInterval=6\r\n\x1A"},
      {"a new key goes before a closing Ctrl-Z line",
       "[Options]\r\nPingOnStartup=1\r\n\x1A", std::nullopt, "1",
       "[Options]\r\nPingOnStartup=1\r\nInterval=6\r\n\x1A"},
      {"UTF-16LE with BOM, umlaut comment: read and written in UTF-16LE",
       Utf16(u"; Grüße\r\n[Options]\r\nInterval=7\r\nPingOnStartup=1\r\n", true), "7", "1",
       Utf16(u"; Grüße\r\n[Options]\r\nInterval=6\r\nPingOnStartup=1\r\n", true)},
      {"UTF-16LE, key added",
       Utf16(u"[Options]\r\nPingOnStartup=1\r\n", true), std::nullopt, "1",
       Utf16(u"[Options]\r\nPingOnStartup=1\r\nInterval=6\r\n", true)},
      {"UTF-16BE with BOM: read and written in UTF-16BE",
       Utf16(u"; Grüße \U0001F600\n[Options]\nInterval=7\n", false), "7", std::nullopt,
       Utf16(u"; Grüße \U0001F600\n[Options]\nInterval=6\n", false)},
      {"the value it holds already: the same bytes", "[options]\r\n  INTERVAL = 6 \x1A\r\n", "6",
       std::nullopt, "[options]\r\n  INTERVAL = 6 \x1A\r\n"},
      {"the same in UTF-16", Utf16(u"[Options]\r\nInterval=6\r\n", true), "6", std::nullopt,
       Utf16(u"[Options]\r\nInterval=6\r\n", true)},
  };
  // SCOPED_TRACE tags every failing expectation in this loop with the row's name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProfileLookup(c.before, "Options", "Interval"), c.interval);
    EXPECT_EQ(ProfileLookup(c.before, "Options", "PingOnStartup"), c.ping);
    // When the key already holds 6, the update returns the input unchanged, padding and Ctrl-Z
    // included.
    EXPECT_EQ(ProfileUpdate(c.before, "Options", "Interval", "6"), c.after);
  }
}

// UTF-16 files whatever they hold come back byte for byte; text that UTF-16
// cannot hold is not written into one.
TEST(ProfileTextTest, Utf16RoundTripsEveryFile) {
  // Every file here must survive ProfileText followed by ProfileBytes unchanged, including the
  // ones that are not well-formed text.
  const std::string files[] = {
      "\xFF\xFE"s, "\xFF\xFE\x00\xD8;\x00"s, "\xFE\xFF\xDC\x00\x00;"s,
      "\xFF\xFEx\x00y"s,  // an odd last byte
      "\xFF\xFE\x3D\xD8\x00\xDE"s, "plain \xC3\xA4 bytes \xFF"s,
  };
  for (const auto& file : files) {
    EXPECT_EQ(ProfileBytes(file, ProfileText(file)), file) << ::testing::PrintToString(file);
  }
  // The lone surrogate is carried into the text rather than dropped or replaced, which is what
  // lets it round-trip above.
  EXPECT_EQ(ProfileText("\xFF\xFE\x00\xD8;\x00"s), "\xEF\xBB\xBF\xED\xA0\x80;");  // a lone surrogate
  // A value that is not valid UTF-8 cannot go into a UTF-16 file, so the update gives nullopt.
  EXPECT_EQ(ProfileUpdate(Utf16(u"[Options]\n", true), "Options", "Interval", "\xC3"), std::nullopt);
  EXPECT_EQ(ProfileUpdate(Utf16(u"[Options]\n", true), "Options", "Interval", "\xC0\xAF"),
            std::nullopt);  // overlong
}

// A line break in the value, a ] in the section name, an = in the key, or a blank key would change
// the file's structure, so each update is refused with nullopt.
TEST(ProfileTextTest, RefusesWhatCannotBeOneLine) {
  EXPECT_EQ(ProfileUpdate("", "Options", "Interval", "6\n[Evil]"), std::nullopt);
  EXPECT_EQ(ProfileUpdate("", "Opt]ions", "Interval", "6"), std::nullopt);
  EXPECT_EQ(ProfileUpdate("", "Options", "A=B", "6"), std::nullopt);
  EXPECT_EQ(ProfileUpdate("", "Options", " ", "6"), std::nullopt);
}

// A read or write with an empty file name uses the first file named, a.ini here.
TEST(IniSettingsTest, RemembersTheFirstNamedFileAndCutsLongValues) {
  EventLog log;
  testing::FakeProfile profile(log);
  IniSettings settings(profile);
  // The stored value is 40000 characters long, and the read below is cut to 32766 of them.
  profile.files["a.ini"] = "[S]\nK=" + std::string(40000, 'x') + "\n";
  // A missing key gives the default passed in.
  EXPECT_EQ(settings.IniRead("S", "Missing", "def", "a.ini"), "def");
  EXPECT_EQ(settings.IniRead("S", "K", "", "").size(), 32766u);
  settings.IniWrite("S", "New", "1", "");
  EXPECT_EQ(ProfileLookup(profile.files["a.ini"], "S", "New"), "1");
  EXPECT_EQ(settings.IniFileName(), "a.ini");
}

// The handler lambda captures nothing, so it records broken contracts into this global.
std::vector<std::string> brokenContracts;

TEST(IniSettingsTest, AnUnnamedFileBeforeAnyIsRememberedBreaksTheContract) {
  EventLog log;
  testing::FakeProfile profile(log);
  IniSettings settings(profile);
  // The previous handler is put back after the two calls, so later tests get the usual contract
  // behaviour.
  const ContractHandler previous =
      SetContractHandler([](const char* what) { brokenContracts.emplace_back(what); });
  // No file has been remembered yet, so the read breaks the contract and returns 0 without
  // touching any file.
  EXPECT_EQ(settings.IniRead(kPingOnStartupSetting, ""), "0");
  settings.IniWrite(kIntervalSetting, "6", "");
  SetContractHandler(previous);
  // One break comes from the read and one from the write, and no file was created.
  EXPECT_EQ(brokenContracts.size(), 2u);
  EXPECT_TRUE(profile.files.empty());
  EXPECT_EQ(settings.IniFileName(), "");
}

// A path without blanks stays bare. Blanks, quotes, a trailing backslash or an empty argument get
// surrounding quotes; inner quotes are escaped, and a backslash before the closing quote is
// doubled.
TEST(CommandLineTest, QuoteAndSplitRoundTrip) {
  const std::vector<std::pair<std::string, std::string>> quoted = {
      {"C:\\Tools\\Stayvo.exe", "C:\\Tools\\Stayvo.exe"},
      {"C:\\Program Files\\Stayvo.exe", "\"C:\\Program Files\\Stayvo.exe\""},
      {"/home/a b/say \"hi\"", "\"/home/a b/say \\\"hi\\\"\""},
      {"dir with\\", "\"dir with\\\\\""},
      {"", "\"\""},
  };
  for (const auto& [argument, expected] : quoted) {
    EXPECT_EQ(QuoteCommandArgument(argument), expected);
    // Each quoted form, followed by a switch, must split back into exactly the argument and the
    // switch.
    EXPECT_EQ(SplitCommandLine(expected + " /AUTOSTART"),
              (std::vector<std::string>{argument, "/AUTOSTART"}));
  }
  // Backslash runs, escaped quotes, shell characters and a tab must survive a join followed by a
  // split.
  const std::vector<std::string> args = {"a\\\\b", "x\\\"y", "$HOME `id`", "tab\there"};
  EXPECT_EQ(SplitCommandLine(JoinCommandLine(args)), args);
  // An old unquoted value still splits at its blanks.
  EXPECT_EQ(SplitCommandLine("C:\\Tools\\Stayvo.exe /AUTOSTART").size(), 2u);
}

struct RegistryTest : ::testing::Test {
  EventLog log;
  testing::FakeRegistry port{log};
  Registry registry{port};
  const std::string key = "Software\\Test";
};

TEST_F(RegistryTest, ValuesAreReadWithoutTheirNulAndWrittenWithIt) {
  // A missing value does not exist and reads as empty.
  EXPECT_FALSE(registry.RegValueExists(kHkeyCurrentUser, key, "X"));
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, key, "X"), "");
  registry.RegValueWrite(kHkeyCurrentUser, key, "X", "C:\\X", kRegSz);
  // String data is stored with a trailing NUL: the 4 characters of C:\X become 5 bytes.
  EXPECT_EQ(port.Find(kHkeyCurrentUser, key)->at("X").data.size(), 5u);
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, key, "X"), "C:\\X");
  registry.RegValueWrite(kHkeyCurrentUser, key, "Empty", "", kRegSz);
  EXPECT_EQ(port.Find(kHkeyCurrentUser, key)->at("Empty").data, std::vector<std::uint8_t>{0});
  EXPECT_TRUE(registry.RegValueExists(kHkeyCurrentUser, key, "Empty"));
  registry.RegValueWrite(kHkeyCurrentUser, key, "Bin", "ab", 3);  // REG_BINARY: no NUL
  EXPECT_EQ(port.Find(kHkeyCurrentUser, key)->at("Bin").data.size(), 2u);
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, key, "Bin"), "ab");
  // The largest value decides the buffer: a short value read after a long one.
  registry.RegValueWrite(kHkeyCurrentUser, key, "Long", std::string(300, 'l'), kRegSz);
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, key, "Long").size(), 300u);
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, key, "X"), "C:\\X");

  registry.RegValueDelete(kHkeyCurrentUser, key, "X");
  EXPECT_FALSE(registry.RegValueExists(kHkeyCurrentUser, key, "X"));
  registry.RegValueDelete(kHkeyCurrentUser, key, "X");  // again: nothing happens
  // Deleting from a key that does not exist is silent as well.
  registry.RegValueDelete(kHkeyCurrentUser, "Missing\\Key", "X");
}

TEST_F(RegistryTest, RunKeysByFlags) {
  EXPECT_EQ(Registry::RunKeyPath(false), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
  EXPECT_EQ(Registry::RunKeyPath(true), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
  EXPECT_EQ(Registry::RunHive(false), kHkeyCurrentUser);
  EXPECT_EQ(Registry::RunHive(true), kHkeyLocalMachine);
  // The flags are machine then once, so this writes to the user's RunOnce key, and the user's Run
  // key still lacks the value.
  registry.RunValueWrite("Stayvo", "x", false, true);
  EXPECT_TRUE(registry.RunValueExists("Stayvo", false, true));
  EXPECT_FALSE(registry.RunValueExists("Stayvo", false, false));
  // From here on, writes to the machine hive fail in the fake.
  port.denyWrites.insert(kHkeyLocalMachine);
  registry.RunValueWrite("Stayvo", "x", true, false);  // refused, silently
  EXPECT_FALSE(registry.RunValueExists("Stayvo", true, false));
}

// The autostart check box at start-up and on later clicks.
struct AutostartTest : ::testing::Test, testing::ShellFixture {
  const std::string run = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string folders =
      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
#ifdef _WIN32
  const std::string startup = "C:\\Startup";
  const std::string shortcut = "C:\\Startup\\Stayvo.lnk";
  const std::string command = "C:\\Tools\\Stayvo.exe /AUTOSTART";
#else
  const std::string startup = "/home/u/.config/autostart";
  const std::string shortcut = "/home/u/.config/autostart/Stayvo.lnk";
  const std::string command = "/opt/tools/Stayvo /AUTOSTART";
#endif
  // Gives the user Run value's data without its trailing NUL, or nullopt when the key or the value
  // is missing.
  std::optional<std::string> RunData() {
    auto* k = registry.Find(kHkeyCurrentUser, run);
    if (!k || !k->count("Stayvo")) return std::nullopt;
    auto data = k->at("Stayvo").data;
    // This assumes the stored data holds at least its NUL byte.
    return std::string(data.begin(), data.end() - 1);
  }
  // Counts registry writes of the Stayvo value in the shared log.
  int Writes() { return static_cast<int>(std::count(log.begin(), log.end(), "reg-set:Stayvo")); }
};

// Loading only mirrors the user Run value into the box. A user value ticks it even when it names
// another copy, a machine value alone does not, and no row writes the registry.
TEST_F(AutostartTest, MirrorBranchWritesNothing) {
  struct Case {
    const char* name;
    bool userValue;
    bool machineValue;
    int checked;
  };
  for (const Case& c : std::vector<Case>{{"nothing", false, false, 0},
                                         {"user value", true, false, 1},
                                         {"machine only", false, true, 0}}) {
    // Each row gets its own fixture, so registry state from one row cannot reach the next.
    testing::ShellFixture f;
    if (c.userValue) f.registry.Put(kHkeyCurrentUser, run, "Stayvo", "D:\\other\\copy.exe", 2);
    if (c.machineValue) f.registry.Put(kHkeyLocalMachine, run, "Stayvo", "x");
    f.app.Load();
    EXPECT_EQ(f.app.AutoStartChk.Value(), c.checked) << c.name;
    EXPECT_EQ(f.app.AutoStartChk.Tag(), "OK") << c.name;
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "reg-set:Stayvo"), 0) << c.name;
  }
}

// A shortcut in the startup folder is replaced by a Run value holding the program's command plus
// /AUTOSTART. The file is removed, and no message is shown.
TEST_F(AutostartTest, ShortcutIsConvertedIntoTheRunValue) {
  registry.Put(kHkeyCurrentUser, folders, "Startup", startup);
  files.normalFiles.insert(shortcut);
  app.Load();
  EXPECT_EQ(app.AutoStartChk.Value(), 1);
  EXPECT_EQ(RunData(), command);
  EXPECT_FALSE(files.normalFiles.count(shortcut));
  EXPECT_TRUE(ui.messages.empty());
}

// Locked attributes and an undeletable file each give one message, the attribute one first, yet
// the Run value is still written.
TEST_F(AutostartTest, ShortcutThatCannotBeRemovedIsReportedAndStillConverted) {
  registry.Put(kHkeyCurrentUser, folders, "Startup", startup);
  files.normalFiles.insert(shortcut);
  files.lockedAttributes.insert(shortcut);
  files.undeletable.insert(shortcut);
  app.Load();
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].first, "Attribute nicht löschbar: " + shortcut);
  EXPECT_EQ(ui.messages[1].first, "Datei nicht löschbar: " + shortcut);
  EXPECT_EQ(ui.messages[1].second, MessageIcon::Information);
  EXPECT_EQ(RunData(), command);
}

// With an empty Startup folder the shortcut path is just the separator plus the name. Even though
// such a file exists, the box stays clear and nothing is written.
TEST_F(AutostartTest, EmptyStartupFolderMirrorsWhateverTheFileTestFinds) {
  registry.Put(kHkeyCurrentUser, folders, "Startup", "");
  files.normalFiles.insert(std::string(1, kDirSeparator) + "Stayvo.lnk");
  app.Load();
  EXPECT_EQ(app.AutoStartChk.Value(), 0);
  EXPECT_EQ(Writes(), 0);
}

// A blank in the program directory puts the program path in quotes. The second click deletes the
// value again.
TEST_F(AutostartTest, ClicksWriteAndDeleteQuotingABlankPath) {
  files.programDirectory = files.programDirectory + " dir";
  app.Load();
  app.AutoStartChk.UserClick();
#ifdef _WIN32
  EXPECT_EQ(RunData(), "\"C:\\Tools dir\\Stayvo.exe\" /AUTOSTART");
#else
  EXPECT_EQ(RunData(), "\"/opt/tools dir/Stayvo\" /AUTOSTART");
#endif
  app.AutoStartChk.UserClick();
  EXPECT_EQ(RunData(), std::nullopt);
  app.AutoStartChk.SetValue(2);  // grey counts as ticked
  EXPECT_TRUE(RunData().has_value());
}

}  // namespace
}  // namespace stayvo
