/*
 * Tests the XDG registry port by building a temporary tree, pointing XDG_CONFIG_HOME into it and
 * giving XdgRegistry a system autostart folder inside that tree. Each test then drives the port
 * through Registry, or directly through its key handles. Values under the user's Run key become
 * .desktop files in the user autostart folder, which are checked against desktop-file-validate and
 * a GLib-based parse of Exec. Machine-wide Run values are only read from the system folder,
 * RunOnce values go to a folder nothing starts, and any other key goes to a registry.ini store.
 * The Program helper wires the autostart check box as at start-up, so tests can click it and watch
 * the files change.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Fakes.h"
#include "TestSupport.h"
#include "ui/Controls.h"
#include "settings/Autostart.h"
#include "settings/Registry.h"
#include "settings/linux/XdgRegistry.h"
#include "util/linux/LinuxFileSystem.h"

namespace stayvo {
namespace {

using testing::Names;
using testing::ReadFile;
using testing::RunProgram;
using testing::ScopedEnv;
using testing::TempTree;

// The Run key path as Registry callers spell it; the port maps values under it to autostart
// entries, while other paths land in the ini store (see OtherKeysLiveInTheStore).
const std::string kRun = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The program's autostart part as it runs at start-up: the check box wired
// to ApplyAutoStartCheck, over the real file system and registry adapters.
struct Program {
  // Members are built in declaration order (files, messages, autostart, box), so Autostart
  // receives already-built files and messages. The body runs once box exists, and
  // InitAutoStartCheck sets the box's starting value, which the tests read through box.Value().
  Program(Registry& registry, const std::string& exePath)
      : files(exePath), autostart(registry, files, messages) {
    // Captures this, so a UserClick applies the box's new state through this Program's own
    // Autostart.
    box.onClick = [this] { autostart.ApplyAutoStartCheck(box); };
    autostart.InitAutoStartCheck(box);
  }
  LinuxFileSystem files;
  testing::RecordingMessages messages;
  Autostart autostart;
  CheckBox box;
};

class XdgRegistryTest : public ::testing::Test {
 protected:
  // With the default name this is config/autostart/Stayvo.desktop under the tree.
  std::string EntryFile(const std::string& name = "Stayvo") const {
    return autostart + "/" + name + ".desktop";
  }

  // desktop-file-validate's verdict, and the arguments GLib would start.
  void ExpectValidEntry(const std::string& file, const std::vector<std::string>& arguments) {
    // Exit status 127 is taken to mean the validator is not installed, and the test stops with a
    // hint instead of reporting a bad entry.
    const auto validated = RunProgram({"desktop-file-validate", file});
    ASSERT_NE(validated.exitCode, 127) << "desktop-file-validate missing (desktop-file-utils)";
    EXPECT_EQ(validated.exitCode, 0) << validated.output << *ReadFile(file);
    // The script prints the argv that GLib would build from Exec, as NUL-separated strings. Exit
    // code 77 means its binding is absent: that part is skipped with a note rather than failed.
    const auto parsed = RunProgram({"/usr/bin/python3", STAYVO_EXEC_ARGV_SCRIPT, file});
    if (parsed.exitCode == 77) {
      std::printf("GLib's Python binding missing: Exec not checked against GLib\n");
      return;
    }
    ASSERT_EQ(parsed.exitCode, 0) << parsed.output;
    std::vector<std::string> started;
    // For output "a\0b\0", the first find gives 1 and yields "a", and begin moves to 2. The next
    // find gives 3 and yields "b", and begin reaches 4, the size, which ends the loop.
    for (std::size_t begin = 0; begin < parsed.output.size();) {
      const std::size_t end = parsed.output.find('\0', begin);
      started.push_back(parsed.output.substr(begin, end - begin));
      begin = end + 1;
    }
    EXPECT_EQ(started, arguments) << *ReadFile(file);
  }

  TempTree tree;
  // For the fixture's lifetime the user's config home is tree/config, so the autostart folder
  // below is where entries are written.
  ScopedEnv configHome{"XDG_CONFIG_HOME", tree.Path("config")};
  // Only a path: the folder is not created here, which lets tests check that reads and refused
  // writes never create it.
  std::string autostart = tree.Path("config/autostart");
  // Created up front and handed to the port as the machine-wide autostart source, read for
  // HKEY_LOCAL_MACHINE Run values.
  std::string systemFolder = tree.MakeDir("etc/xdg/autostart");
  XdgRegistry port{systemFolder};
  // Wraps the same port, so tests can mix Registry calls with direct OpenKey or QueryValue on
  // port.
  Registry registry{port};
};

TEST_F(XdgRegistryTest, RunValueIsAnAutostartEntry) {
  EXPECT_FALSE(registry.RunValueExists("Stayvo", false, false));
  registry.RunValueWrite("Stayvo", "/usr/bin/stayvo /AUTOSTART", false, false);
  EXPECT_EQ(ReadFile(EntryFile()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Stayvo\n"
            "Exec=/usr/bin/stayvo /AUTOSTART\n"
            "Icon=stayvo\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n"
            "X-GNOME-Autostart-Delay=3\n"
            "X-KDE-autostart-after=panel\n"
            "X-LXQt-Need-Tray=true\n");
  ExpectValidEntry(EntryFile(), {"/usr/bin/stayvo", "/AUTOSTART"});
  EXPECT_TRUE(registry.RunValueExists("Stayvo", false, false));
  EXPECT_TRUE(registry.RunValueExists("STAYVO", false, false));  // names without case
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kRun, "Stayvo"), "/usr/bin/stayvo /AUTOSTART");

  // The stored size counts the NUL, as for any REG_SZ.
  RegistryKey key = 0;
  // QueryValue needs a handle, so the Run key is opened for reading.
  ASSERT_EQ(port.OpenKey(kHkeyCurrentUser, kRun, kKeyQueryValue, key), kErrorSuccess);
  std::uint32_t type = 0, size = 0;
  // A null buffer asks only for the type and the needed size.
  EXPECT_EQ(port.QueryValue(key, "Stayvo", type, nullptr, size), kErrorSuccess);
  EXPECT_EQ(type, kRegSz);
  // "/usr/bin/stayvo /AUTOSTART" is 26 characters, plus 1 for the NUL.
  EXPECT_EQ(size, 27u);
  std::uint8_t small[4];
  size = sizeof small;
  // A 4-byte buffer is too small: the call fails with kErrorMoreData but still reports the full 27
  // bytes needed.
  EXPECT_EQ(port.QueryValue(key, "Stayvo", type, small, size), kErrorMoreData);
  EXPECT_EQ(size, 27u);
  port.CloseKey(key);

  // Deleting removes the file, after which both the existence check and the read report nothing.
  registry.RunValueDelete("Stayvo", false, false);
  EXPECT_FALSE(std::filesystem::exists(EntryFile()));
  EXPECT_FALSE(registry.RunValueExists("Stayvo", false, false));
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kRun, "Stayvo"), "");
  registry.RunValueDelete("Stayvo", false, false);  // already gone: nothing happens
  // No file is left behind in the autostart folder.
  EXPECT_TRUE(Names(autostart).empty());
}

// The check box writes the entry for wherever the program lies; the path
// comes back unchanged and the desktop starts exactly that file.
TEST_F(XdgRegistryTest, AwkwardProgramPathsRoundTrip) {
  // Paths with spaces, quotes, shell expansions, a newline, backslashes, a percent sign, a
  // non-ASCII name and shell punctuation. Each must survive both the Exec quoting and the read
  // back.
  const std::string paths[] = {
      "/opt/Stayvo Tools/stayvo",
      "/tmp/say \"hi\"/stayvo",
      "/tmp/$HOME/`id`/stayvo",
      "/tmp/new\nline/stayvo",
      "/tmp/back\\slash/50%/stay vo",
      "/tmp/trailing\\ \\\"/stayvo",
      "/home/j\xC3\xB6rg/it's ~/#;&|<>*?()/stayvo",
  };
  for (const auto& exe : paths) {
    SCOPED_TRACE(exe);
    {
      // Scoped so that this Program is destroyed before the entry is checked. The box starts
      // unticked because no entry exists yet, and the click writes one.
      Program first(registry, exe);
      EXPECT_EQ(first.box.Value(), 0);
      first.box.UserClick();
    }
    // The read value is exactly the command Autostart builds for this path, so quoting in the file
    // is undone on reading.
    EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kRun, "Stayvo"), AutostartCommand(exe));
    // The desktop must start this exact path as one argument, followed by /AUTOSTART.
    ExpectValidEntry(EntryFile(), {exe, "/AUTOSTART"});

    const auto written = ReadFile(EntryFile());
    // A program at another path still sees the entry as ticked and leaves the file byte for byte
    // as it was. Its click then removes the file.
    Program next(registry, "/elsewhere/stayvo");
    EXPECT_EQ(next.box.Value(), 1);
    EXPECT_EQ(ReadFile(EntryFile()), written);  // mirrored, not rewritten
    next.box.UserClick();
    EXPECT_FALSE(std::filesystem::exists(EntryFile()));
  }
}

// An older entry whose Exec has an unquoted space still counts as set. Starting the program keeps
// it unchanged, and reading gives the Exec text as written.
TEST_F(XdgRegistryTest, UnquotedEntryFromBeforeStillCounts) {
  const std::string entry =
      "[Desktop Entry]\nType=Application\nName=Stayvo\nExec=/opt/Stayvo Dir/stayvo /AUTOSTART\n";
  tree.Write("config/autostart/Stayvo.desktop", entry);
  Program program(registry, "/opt/Stayvo Dir/stayvo");
  EXPECT_EQ(program.box.Value(), 1);
  EXPECT_EQ(ReadFile(EntryFile()), entry);
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kRun, "Stayvo"),
            "/opt/Stayvo Dir/stayvo /AUTOSTART");
}

TEST_F(XdgRegistryTest, EntriesTheDesktopWouldNotStartAreNoValue) {
  struct Case {
    const char* name;
    // The empty-content case creates a folder named Stayvo.desktop instead of a file.
    std::string content;  // empty: a folder of that name
  };
  const std::string head = "[Desktop Entry]\nType=Application\nName=Stayvo\nExec=stayvo\n";
  const Case cases[] = {
      {"hidden", head + "Hidden=true\n"},
      {"switched off", head + "X-GNOME-Autostart-enabled=false\n"},
      {"no entry group", "[Something]\nExec=stayvo\n"},
      {"no Exec", "[Desktop Entry]\nType=Application\nName=Stayvo\n"},
      {"a folder", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's file or folder, including the entry written at the end of that
    // case.
    std::filesystem::remove_all(EntryFile());
    if (c.content.empty()) {
      tree.MakeDir("config/autostart/Stayvo.desktop");
    } else {
      tree.Write("config/autostart/Stayvo.desktop", c.content);
    }
    // An entry that is hidden, switched off, outside a Desktop Entry group or without Exec reads
    // as no value. So does a folder.
    EXPECT_FALSE(registry.RunValueExists("Stayvo", false, false));
    EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kRun, "Stayvo"), "");
    // Deleting the value leaves it: a hidden entry may mask a system-wide one.
    registry.RunValueDelete("Stayvo", false, false);
    // The file is still there, because deleting a value that does not count touches nothing.
    EXPECT_TRUE(std::filesystem::exists(EntryFile()));
    if (!c.content.empty()) {
      // Ticking the box is asked for explicitly: the file becomes our entry.
      registry.RunValueWrite("Stayvo", "stayvo /AUTOSTART", false, false);
      EXPECT_TRUE(registry.RunValueExists("Stayvo", false, false));
    }
  }
  // A file whose name differs only in case is the same value, and is kept.
  std::filesystem::remove_all(EntryFile());
  // A lowercase file name matches the value name Stayvo. The write updates that file instead of
  // adding Stayvo.desktop beside it.
  tree.Write("config/autostart/stayvo.desktop", head);
  EXPECT_TRUE(registry.RunValueExists("Stayvo", false, false));
  registry.RunValueWrite("Stayvo", "stayvo /AUTOSTART", false, false);
  EXPECT_EQ(Names(autostart), std::set<std::string>{"stayvo.desktop"});
}

TEST_F(XdgRegistryTest, ValueNamesCannotLeaveTheFolder) {
  // Names that would climb out of the folder, make a hidden file, reach a subfolder, or are empty.
  // Each write is refused, so the value never reads as present.
  for (const std::string name : {"../escaped", ".hidden", "a/b", ""}) {
    registry.RunValueWrite(name, "/usr/bin/stayvo", false, false);
    EXPECT_FALSE(registry.RunValueExists(name, false, false)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(tree.Path("config/escaped.desktop")));
  EXPECT_TRUE(Names(autostart).empty());
}

TEST_F(XdgRegistryTest, StartupFolderIsTheAutostartFolder) {
  // The shell folders' Startup value reports the user autostart folder under XDG_CONFIG_HOME.
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kShellFoldersKey, "Startup"), autostart);
  {
    // With XDG_CONFIG_HOME unset, the folder falls back to HOME/.config/autostart. The port reads
    // the environment at call time, since the result changes after the port was built.
    ScopedEnv noConfigHome("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", tree.Path("home"));
    EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kShellFoldersKey, "Startup"),
              tree.Path("home/.config/autostart"));
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
    EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kShellFoldersKey, "Startup"),
              tree.Path("home/.config/autostart"));
  }
}

// A shortcut from the Windows way of doing it, left in the autostart folder.
TEST_F(XdgRegistryTest, StartupShortcutBecomesTheEntry) {
  struct Case {
    const char* name;
    // Set only in the first case: a regular, read-only Stayvo.lnk.
    bool regularShortcut;  // Stayvo.lnk a normal (read-only) file
    bool converted;
  };
  const Case cases[] = {
      {"regular read-only file", true, true},
      {"only a hidden .Stayvo.lnk", false, false},
      {"Stayvo.lnk is a folder", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(autostart);
    if (c.regularShortcut) {
      // Mode 0444 makes the shortcut read-only, so the conversion must get past that to remove it.
      tree.Write("config/autostart/Stayvo.lnk", "L\0\0\0", 0444);
    } else if (std::string(c.name).find("hidden") != std::string::npos) {
      tree.Write("config/autostart/.Stayvo.lnk", "L");
    } else {
      tree.MakeDir("config/autostart/Stayvo.lnk");
    }
    // A snapshot, so the cases that are not converted can prove that the folder was left alone.
    const auto before = Names(autostart);
    Program program(registry, "/opt/Stayvo Tools/stayvo");
    // The conversion shows no message to the user.
    EXPECT_TRUE(program.messages.shown.empty());
    EXPECT_EQ(program.box.Value(), c.converted ? 1 : 0);
    if (c.converted) {
      EXPECT_EQ(Names(autostart), std::set<std::string>{"Stayvo.desktop"});
      // The value is quoted because the path contains a space.
      EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, kRun, "Stayvo"),
                "\"/opt/Stayvo Tools/stayvo\" /AUTOSTART");
    } else {
      EXPECT_EQ(Names(autostart), before);
    }
  }
}

TEST_F(XdgRegistryTest, MachineWideEntriesAreReadOnly) {
  const std::string systemEntry =
      "[Desktop Entry]\nType=Application\nName=Stayvo\nExec=/usr/bin/stayvo /AUTOSTART\n";
  tree.Write("etc/xdg/autostart/Stayvo.desktop", systemEntry);
  // The system folder's entry is readable as an HKEY_LOCAL_MACHINE Run value.
  EXPECT_TRUE(registry.RunValueExists("Stayvo", true, false));
  EXPECT_EQ(registry.RegValueRead(kHkeyLocalMachine, kRun, "Stayvo"), "/usr/bin/stayvo /AUTOSTART");

  Program program(registry, "/usr/bin/stayvo");
  EXPECT_EQ(program.box.Value(), 0);  // only the user's own entry counts

  // Machine-wide writes and deletes change nothing: the system folder keeps its one file
  // unchanged, and no user folder appears.
  registry.RunValueWrite("Other", "/usr/bin/other", true, false);
  registry.RunValueDelete("Stayvo", true, false);
  EXPECT_EQ(Names(systemFolder), std::set<std::string>{"Stayvo.desktop"});
  EXPECT_EQ(ReadFile(tree.Path("etc/xdg/autostart/Stayvo.desktop")), systemEntry);
  EXPECT_FALSE(std::filesystem::exists(autostart));

  RegistryKey key = 0;
  // Write access to machine-wide keys is refused, both on opening and on creating, even for keys
  // that would go to the store.
  EXPECT_EQ(port.OpenKey(kHkeyLocalMachine, kRun, kKeyAllAccess, key), kErrorAccessDenied);
  EXPECT_EQ(port.CreateKey(kHkeyLocalMachine, kRun, key), kErrorAccessDenied);
  EXPECT_EQ(port.CreateKey(kHkeyLocalMachine, "SOFTWARE\\Stayvo", key), kErrorAccessDenied);
}

TEST_F(XdgRegistryTest, RunOnceHasAFolderNothingStarts) {
  // The last argument selects RunOnce: the entry goes to config/stayvo/runonce, which no desktop
  // starts. It is not visible as a Run value.
  registry.RunValueWrite("Stayvo", "/usr/bin/stayvo /AUTOSTART", false, true);
  EXPECT_TRUE(registry.RunValueExists("Stayvo", false, true));
  EXPECT_FALSE(registry.RunValueExists("Stayvo", false, false));
  EXPECT_TRUE(std::filesystem::exists(tree.Path("config/stayvo/runonce/Stayvo.desktop")));
  EXPECT_FALSE(std::filesystem::exists(autostart));
}

TEST_F(XdgRegistryTest, OtherKeysLiveInTheStore) {
  const std::string key = "Software\\Stayvo Test\\Sub";
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, key, "Path"), "");
  RegistryKey handle = 0;
  // The key does not exist until a value is written.
  EXPECT_EQ(port.OpenKey(kHkeyCurrentUser, key, kKeyQueryValue, handle), kErrorFileNotFound);

  registry.RegValueWrite(kHkeyCurrentUser, key, "Path", "C:\\X", kRegSz);
  // Key paths match without regard to case, and writing the value also created its parent keys.
  ASSERT_EQ(port.OpenKey(kHkeyCurrentUser, "software\\stayvo test", kKeyQueryValue, handle),
            kErrorSuccess);  // the keys above were made too
  port.CloseKey(handle);
  ASSERT_EQ(port.OpenKey(kHkeyCurrentUser, key, kKeyQueryValue, handle), kErrorSuccess);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(port.QueryValue(handle, "Path", type, nullptr, size), kErrorSuccess);
  // "C:\X" is four characters; one more byte is added for the NUL.
  EXPECT_EQ(size, 5u);  // four characters and the NUL
  port.CloseKey(handle);

  struct Value {
    std::string name, data;
  };
  // Names and data with ini-special characters, a CR LF, a trailing blank, the empty default-value
  // name, empty data and non-ASCII text. Each must read back unchanged from the store.
  const Value values[] = {
      {"with = [brackets] ;and #", "line\r\nbreak, 100% and a blank at the end "},
      {"", "the key's default value"},
      {"empty", ""},
      {"umlaut \xC3\xA4", "\xC3\xB6"},
  };
  for (const auto& v : values)
    registry.RegValueWrite(kHkeyCurrentUser, key, v.name, v.data, kRegSz);
  const std::string binary("\x01\x00\xFF=\n", 5);
  // Written with type 3. The data holds a NUL and a newline, and must come back byte for byte.
  registry.RegValueWrite(kHkeyCurrentUser, key, "Binary", binary, 3);

  // A second port built without a system folder reads the same files, so everything written above
  // is on disk, not just in memory.
  XdgRegistry fresh;  // everything is on disk
  Registry reread(fresh);
  EXPECT_EQ(reread.RegValueRead(kHkeyCurrentUser, key, "PATH"), "C:\\X");
  for (const auto& v : values) {
    EXPECT_EQ(reread.RegValueRead(kHkeyCurrentUser, key, v.name), v.data) << v.name;
    EXPECT_TRUE(reread.RegValueExists(kHkeyCurrentUser, key, v.name)) << v.name;
  }
  EXPECT_EQ(reread.RegValueRead(kHkeyCurrentUser, key, "Binary"), binary);

  // A delete through one instance is seen by the other, since both read the same store.
  reread.RegValueDelete(kHkeyCurrentUser, key, "Path");
  EXPECT_FALSE(registry.RegValueExists(kHkeyCurrentUser, key, "Path"));
  EXPECT_EQ(registry.RegValueRead(kHkeyCurrentUser, key, "empty"), "");
  // A value with empty data still exists, even though its read gives the same "" as a missing
  // value.
  EXPECT_TRUE(registry.RegValueExists(kHkeyCurrentUser, key, "empty"));
  reread.RegValueDelete(kHkeyCurrentUser, "Software\\Missing", "Path");  // nothing to do
  // All the store writes above went into the single file registry.ini.
  EXPECT_EQ(Names(tree.Path("config/stayvo")), std::set<std::string>{"registry.ini"});
}

TEST_F(XdgRegistryTest, HandlesAreCheckedAndClosedOnce) {
  RegistryKey key = 0;
  ASSERT_EQ(port.OpenKey(kHkeyCurrentUser, kRun, kKeyQueryValue, key), kErrorSuccess);
  const std::uint8_t data[] = "x";
  // A handle opened only to query refuses SetValue with kErrorAccessDenied.
  EXPECT_EQ(port.SetValue(key, "Stayvo", kRegSz, data, 2), kErrorAccessDenied);  // opened to read
  EXPECT_EQ(port.CloseKey(key), kErrorSuccess);
  // The second close of the same handle fails, and after that the handle, like 0, is rejected by
  // QueryValue.
  EXPECT_NE(port.CloseKey(key), kErrorSuccess);
  std::uint32_t type = 0, size = 0;
  EXPECT_NE(port.QueryValue(key, "Stayvo", type, nullptr, size), kErrorSuccess);
  EXPECT_NE(port.QueryValue(0, "Stayvo", type, nullptr, size), kErrorSuccess);
  EXPECT_FALSE(std::filesystem::exists(autostart));
}

}  // namespace
}  // namespace stayvo
