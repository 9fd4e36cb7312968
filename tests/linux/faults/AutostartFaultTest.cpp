// The autostart switch of the real program chain (core shell, XDG autostart
// store, Linux file system) against an autostart folder it may not write, a
// foreign entry of the same name, and program paths full of characters a
// shell would act on. The entries it writes are started the way a GLib
// session starts them at log-on: exactly the program, nothing injected.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Fakes.h"
#include "TestSupport.h"
#include "settings/linux/XdgRegistry.h"
#include "util/linux/LinuxFileSystem.h"

namespace stayvo {
namespace {

using testing::ReadFile;
using testing::RunProgram;
using testing::TempTree;

// The program with the real registry and file-system adapters. An empty
// exePath is the running program.
struct Program {
  explicit Program(const std::string& exePath) : files(exePath) { app.Load(); }

  testing::EventLog log;
  testing::FakeUi ui{log};
  testing::FakeNetwork network{log};
  testing::RecordingSink sink;
  testing::FakeProfile profile{log};
  XdgRegistry registry{"/nonexistent/xdg/autostart"};
  LinuxFileSystem files;
  testing::FakeSystem system{log};
  testing::FakeShell shell;
  testing::FakeTray tray{log};
  testing::FakeInfoView infoView{log};
  Shell app{Ports{ui, network, sink, profile, registry, files, system, shell, tray, infoView}};
};

class AutostartFault : public ::testing::Test {
 protected:
  std::string Entry() const { return tree.Path("config/autostart/Stayvo.desktop"); }

  TempTree tree;
  testing::ScopedEnv configHome{"XDG_CONFIG_HOME", tree.Path("config")};
};

// The folder cannot be made or written: the switch shows what the user
// chose for now, nothing is written, and the next start shows the truth.
TEST_F(AutostartFault, UnwritableFolder) {
  const struct {
    const char* name;
    const char* makeDir;  // made by root, left read-only for the program
  } cases[] = {{"no autostart folder, config folder read-only", "config"},
               {"autostart folder read-only", "config/autostart"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = tree.MakeDir(c.makeDir, 0555);
    const std::string problem = testing::RunInChild(
        [&]() -> std::string {
          {
            Program program("/opt/stayvo/stayvo");
            if (program.app.AutoStartChk.Value() != 0) return "ticked at start";
            program.app.AutoStartChk.UserClick();
            if (program.app.AutoStartChk.Value() != 1) return "the click did not tick the box";
            if (!program.ui.messages.empty()) return "a message: " + program.ui.messages[0].first;
          }
          if (std::filesystem::exists(Entry())) return "an entry was written";
          if (!testing::Names(dir).empty()) return "something was left in " + dir;
          Program next("/opt/stayvo/stayvo");
          if (next.app.AutoStartChk.Value() != 0) return "the next start shows autostart on";
          return "";
        },
        /*dropRoot=*/true);
    EXPECT_EQ(problem, "");
    std::filesystem::remove_all(tree.Path("config"));
  }
}

// A desktop entry named like ours that another program (or the user) wrote.
// A live one is the value: the box shows it, unticking removes it, ticking
// writes our whole entry in its place. A dead or broken one is no value and
// is replaced whole by the first tick.
TEST_F(AutostartFault, ForeignEntryOfTheSameName) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string content;
    int shownAtStart;
  } cases[] = {
      {"another program's entry",
       "# von Hand\n[Desktop Entry]\nType=Application\nName=Stayvo (alt)\n"
       "Exec=/opt/other/stayvo --tray %u\nComment=fremd\n[Desktop Action x]\nExec=rm -rf /\n",
       1},
      {"a disabled entry", "[Desktop Entry]\nType=Application\nName=S\nExec=/x\nHidden=true\n", 0},
      {"no desktop entry at all", "\x7F" "ELF\0\0\x01garbage\n[Desktop Entry\n"s, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tree.Write("config/autostart/Stayvo.desktop", c.content);
    Program program("/opt/stayvo/stayvo");
    EXPECT_EQ(program.app.AutoStartChk.Value(), c.shownAtStart);
    EXPECT_EQ(ReadFile(Entry()), c.content) << "the start must only look";
    if (c.shownAtStart == 1) {
      program.app.AutoStartChk.UserClick();
      EXPECT_FALSE(std::filesystem::exists(Entry()));
    }
    program.app.AutoStartChk.UserClick();
    ASSERT_EQ(program.app.AutoStartChk.Value(), 1);
    const auto written = ReadFile(Entry());
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("\nExec=/opt/stayvo/stayvo /AUTOSTART\n"), std::string::npos) << *written;
    EXPECT_EQ(written->find("fremd"), std::string::npos) << "nothing of the old file stays";
    const auto validated = RunProgram({"desktop-file-validate", Entry()});
    EXPECT_EQ(validated.exitCode, 0) << validated.output;
    EXPECT_EQ(testing::Names(tree.Path("config/autostart")), std::set<std::string>{"Stayvo.desktop"});
    program.app.AutoStartChk.UserClick();
    EXPECT_FALSE(std::filesystem::exists(Entry()));
  }
}

// Program folders whose names a shell would expand, split or run. The entry
// validates, and a GLib session starting it runs exactly our program with
// exactly its path and the switch; no command hidden in the path runs.
// A "%" in the path is left out here: GLib looks the program up before it
// turns "%%" into "%" and so refuses such an entry, although its Exec line
// is right (the settings adapter's tests parse it with GLib).
TEST_F(AutostartFault, AwkwardPathsAreStartedExactlyAndInjectNothing) {
  const std::string folders[] = {
      "Meine Programme",
      "say \"hi\" 'there'",
      "$HOME $(touch injected) ${PATH}",
      "`touch injected`",
      "new\nline\ttab",
      "a;touch injected;b|c&d>e<f",
      "back\\slash\\",
      "~user #x *?[a]",
  };
  const std::string record = tree.Path("argv");
  testing::ScopedEnv recordTo{"STAYVO_ARGV_FILE", record};
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder);
    const std::string exe = tree.Path("prog/" + folder + "/stayvo");
    tree.Write("prog/" + folder + "/stayvo",
               "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > \"$STAYVO_ARGV_FILE\"\n", 0755);
    {
      Program program(exe);
      program.app.AutoStartChk.UserClick();
    }
    const auto validated = RunProgram({"desktop-file-validate", Entry()});
    EXPECT_EQ(validated.exitCode, 0) << validated.output << *ReadFile(Entry());

    std::filesystem::remove(record);
    const auto launched = RunProgram(
        {"env", "-C", tree.Root(), "/usr/bin/python3", STAYVO_LAUNCH_ENTRY_SCRIPT, Entry()});
    if (launched.exitCode == 77) GTEST_SKIP() << "GLib's Python binding (python3-gi) is missing";
    ASSERT_EQ(launched.exitCode, 0) << launched.output;
    ASSERT_TRUE(testing::WaitFor([&] { return std::filesystem::exists(record); }))
        << "the entry did not start the program";
    std::string argv;
    testing::WaitFor([&] {
      argv = ReadFile(record).value_or("");
      return !argv.empty() && argv.back() == '\0' && argv.find("/AUTOSTART") != std::string::npos;
    });
    EXPECT_EQ(argv, exe + std::string("\0/AUTOSTART\0", 12));
    EXPECT_FALSE(std::filesystem::exists(tree.Path("injected"))) << "a command in the path ran";

    Program next(exe);
    EXPECT_EQ(next.app.AutoStartChk.Value(), 1);
    next.app.AutoStartChk.UserClick();
    EXPECT_FALSE(std::filesystem::exists(Entry()));
  }
}

// A package upgrade renames a new binary over ours while we run, before or
// after the program took its own path at start-up. The box ticked then
// writes an entry that starts the file now at our path, never the kernel's
// "stayvo (deleted)".
TEST_F(AutostartFault, BinaryReplacedWhileRunning) {
  const std::string record = tree.Path("argv");
  testing::ScopedEnv recordTo{"STAYVO_ARGV_FILE", record};
  for (const char* when : {"after start-up", "before start-up"}) {
    SCOPED_TRACE(when);
    const std::string exe = tree.Path("prog dir/stayvo");
    std::filesystem::create_directories(tree.Path("prog dir"));
    std::filesystem::copy_file("/proc/self/exe", exe,
                               std::filesystem::copy_options::overwrite_existing);
    chmod(exe.c_str(), 0755);
    const std::string upgrade = tree.Write(
        "prog dir/stayvo.new", "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > \"$STAYVO_ARGV_FILE\"\n",
        0755);
    testing::ScopedEnv upgradeWith{"STAYVO_UPGRADE_WITH", upgrade};
    testing::ScopedEnv upgradeWhen{"STAYVO_UPGRADE_WHEN", when};
    const auto run = RunProgram({exe, "--gtest_also_run_disabled_tests",
                                 "--gtest_filter=AutostartUpgrade.DISABLED_TickAfterUpgrade"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(std::filesystem::exists(upgrade)) << "the upgrade did not happen";

    const auto written = ReadFile(Entry());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->find("deleted"), std::string::npos) << *written;
    std::filesystem::remove(record);
    const auto launched = RunProgram({"/usr/bin/python3", STAYVO_LAUNCH_ENTRY_SCRIPT, Entry()});
    if (launched.exitCode == 77) GTEST_SKIP() << "GLib's Python binding (python3-gi) is missing";
    ASSERT_EQ(launched.exitCode, 0) << launched.output << *written;
    std::string argv;
    EXPECT_TRUE(testing::WaitFor([&] {
      argv = ReadFile(record).value_or("");
      return argv.find("/AUTOSTART") != std::string::npos && argv.back() == '\0';
    })) << "the entry did not start the new file";
    EXPECT_EQ(argv, exe + std::string("\0/AUTOSTART\0", 12));
    std::filesystem::remove(Entry());
  }
}

// Run by the test above in a copy of this program: the upgrade and a tick of
// the box, in the order that STAYVO_UPGRADE_WHEN names.
TEST(AutostartUpgrade, DISABLED_TickAfterUpgrade) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto upgrade = [&] {
    ASSERT_EQ(rename(getenv("STAYVO_UPGRADE_WITH"), self.c_str()), 0) << self;
  };
  const bool before = std::string(getenv("STAYVO_UPGRADE_WHEN")) == "before start-up";
  if (before) upgrade();
  Program program("");
  if (!before) upgrade();
  program.app.AutoStartChk.UserClick();
  EXPECT_EQ(program.app.AutoStartChk.Value(), 1);
}

// A Stayvo.lnk in the Startup folder that is a symbolic link to a read-only
// file: the link goes, the file it points to keeps its mode.
TEST_F(AutostartFault, ShortcutThatIsASymbolicLink) {
  const std::string target = tree.Write("elsewhere/precious", "keep", 0444);
  tree.MakeDir("config/autostart");
  const std::string link = tree.Path("config/autostart/Stayvo.lnk");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  Program program("/opt/stayvo/stayvo");
  EXPECT_TRUE(program.ui.messages.empty()) << program.ui.messages[0].first;
  EXPECT_EQ(program.app.AutoStartChk.Value(), 1);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
  EXPECT_EQ(testing::ModeOf(target), 0444u);
  EXPECT_EQ(ReadFile(target), "keep");
  EXPECT_TRUE(ReadFile(Entry()));
}

// A program folder whose name is not UTF-8 cannot be put in an entry (GLib
// would find no Exec and never start it): ticking writes nothing and says
// nothing, like any refused registry write, and the next start shows the
// box unticked.
TEST_F(AutostartFault, ProgramFolderNotUtf8) {
  const std::string exe = tree.Path("prog/caf\xE9 \xFF/stayvo");
  {
    Program program(exe);
    program.app.AutoStartChk.UserClick();
    EXPECT_EQ(program.app.AutoStartChk.Value(), 1);
    EXPECT_TRUE(program.ui.messages.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(Entry()));
  Program next(exe);
  EXPECT_EQ(next.app.AutoStartChk.Value(), 0);
}

}  // namespace
}  // namespace stayvo
