#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "settings/IniSettings.h"
#include "settings/linux/AtomicFile.h"
#include "settings/linux/ProfileFile.h"

namespace stayvo {
namespace {

using testing::IsRoot;
using testing::ModeOf;
using testing::Names;
using testing::ReadFile;
using testing::RunInChild;
using testing::ScopedEnv;
using testing::TempTree;

class ProfileFileTest : public ::testing::Test {
 protected:
  TempTree tree;
  // The user's own settings folder, should a test reach it.
  ScopedEnv configHome{"XDG_CONFIG_HOME", tree.Path("config")};
  ProfileFile profile;
  std::string ini = tree.Path("Stayvo.ini");
};

// Writing "Interval" edits its own line and nothing else, whatever the file
// holds around it.
TEST_F(ProfileFileTest, WriteKeepsEveryOtherByte) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nothing: no file yet
    std::string after;
  };
  const Case cases[] = {
      {"no file", std::nullopt, "[Options]\nInterval=6\n"},
      {"comments, other sections, blank lines",
       "; made by hand\n[Other]\nInterval=9\n\n[Options]\n# mine\nInterval=3\nFoo=bar\n",
       "; made by hand\n[Other]\nInterval=9\n\n[Options]\n# mine\nInterval=6\nFoo=bar\n"},
      {"CRLF, key added at the end of its section",
       "[Options]\r\nPingOnStartup=1\r\n\r\n[Next]\r\nA=b\r\n",
       "[Options]\r\nPingOnStartup=1\r\nInterval=6\r\n\r\n[Next]\r\nA=b\r\n"},
      {"no final line end, section added", "[A]\nx=1", "[A]\nx=1\n[Options]\nInterval=6\n"},
      {"byte order mark, names in other case",
       "\xEF\xBB\xBF[options]\r\n  interval = 2 \r\nx=\xC3\xA4\r\n",
       "\xEF\xBB\xBF[options]\r\nInterval=6\r\nx=\xC3\xA4\r\n"},
      {"empty file", "", "[Options]\nInterval=6\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(ini);
    if (c.before) tree.Write("Stayvo.ini", *c.before);
    ASSERT_TRUE(profile.WriteString("Options", "Interval", "6", ini));
    EXPECT_EQ(ReadFile(ini), c.after);
    EXPECT_EQ(profile.GetString("OPTIONS", "INTERVAL", "-1", 32767, ini), "6");
    EXPECT_EQ(Names(tree.Root()), std::set<std::string>{"Stayvo.ini"});  // no temporary left
  }
}

TEST_F(ProfileFileTest, ReadGivesTheDefaultForWhatIsMissing) {
  EXPECT_EQ(profile.GetString("Options", "Interval", "-1", 32767, ini), "-1");  // no file
  tree.Write("Stayvo.ini", "[Options]\nInterval=4\n");
  EXPECT_EQ(profile.GetString("Options", "Interval", "-1", 32767, ini), "4");
  EXPECT_EQ(profile.GetString("Options", "PingOnStartup", "0", 32767, ini), "0");
  EXPECT_EQ(profile.GetString("Other", "Interval", "-1", 32767, ini), "-1");
  EXPECT_EQ(profile.GetString("Options", "Interval", "-1", 32767, ""), "-1");
  EXPECT_EQ(profile.GetString("Options", "Interval", "-1", 32767, tree.Root()), "-1");  // a folder
  EXPECT_FALSE(profile.WriteString("Options", "Interval", "6", ""));
}

TEST_F(ProfileFileTest, LongValuesAreCutToTheBuffer) {
  tree.Write("Stayvo.ini", "[Options]\nLong=" + std::string(40000, 'x') + "\n");
  EXPECT_EQ(profile.GetString("Options", "Long", "", 32767, ini), std::string(32766, 'x'));
  EXPECT_EQ(profile.GetString("Options", "Missing", std::string(40000, 'd'), 32767, ini).size(),
            32766u);  // the default too
  // Never half a character: a two-byte letter across the limit is left out.
  tree.Write("Stayvo.ini", "[Options]\nLong=" + std::string(32765, 'x') + "\xC3\xA4\n");
  EXPECT_EQ(profile.GetString("Options", "Long", "", 32767, ini), std::string(32765, 'x'));
}

// Through the program's own settings object: the first call names the file.
TEST_F(ProfileFileTest, SettingsRememberTheFileName) {
  IniSettings settings(profile);
  EXPECT_EQ(settings.IniRead("Options", "Interval", "-1", ini), "-1");
  settings.IniWrite("Options", "Interval", "6", "");
  EXPECT_EQ(settings.IniRead("Options", "Interval", "-1", ""), "6");
  EXPECT_EQ(ReadFile(ini), "[Options]\nInterval=6\n");
}

TEST_F(ProfileFileTest, RefusedWritesLeaveTheFileAlone) {
  tree.Write("Stayvo.ini", "[Options]\nInterval=3\n");
  tree.Write("plain-file", "x");
  tree.MakeDir("folder.ini");
  EXPECT_FALSE(profile.WriteString("Options", "Interval", "6\n[Evil]", ini));  // not one line
  EXPECT_FALSE(profile.WriteString("Opt]ions", "Interval", "6", ini));
  EXPECT_FALSE(profile.WriteString("Options", "Interval", "6", tree.Path("folder.ini")));
  EXPECT_FALSE(profile.WriteString("Options", "Interval", "6", tree.Path("plain-file/x.ini")));
  EXPECT_EQ(ReadFile(ini), "[Options]\nInterval=3\n");
  EXPECT_TRUE(std::filesystem::is_directory(tree.Path("folder.ini")));
  EXPECT_EQ(Names(tree.Root()), (std::set<std::string>{"Stayvo.ini", "plain-file", "folder.ini"}));
}

// A program folder this user may not write to (a system-wide install): the
// settings move to the user's own folder, starting from the file beside the
// program, whose every key carries over; that file stays as it was. Run as
// an ordinary user ("nobody" when the test runs as root).
TEST_F(ProfileFileTest, ReadOnlyFolderKeepsTheChoiceInTheUserFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> beside;  // nothing: no file beside the program
    mode_t mode;
    std::string interval;  // read before the write
    std::string own;       // the user's file after writing Interval=6
  };
  const std::string preset = "; vom Admin\r\n[Options]\r\nInterval=3\r\nPingOnStartup=1\r\n";
  const std::string presetAfter = "; vom Admin\r\n[Options]\r\nInterval=6\r\nPingOnStartup=1\r\n";
  const Case cases[] = {
      {"no file", std::nullopt, 0644, "-1", "[Options]\nInterval=6\n"},
      {"preset file", preset, 0644, "3", presetAfter},
      {"writable file in a read-only folder", preset, 0666, "3", presetAfter},
      {"file the user may not read", preset, 0600, "-1", "[Options]\nInterval=6\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mode == 0600 && !IsRoot()) continue;  // the test's own file: readable to it
    TempTree place;
    const std::string folder = place.MakeDir("prog");
    const std::string beside = place.Path("prog/Stayvo.ini");
    if (c.beside) place.Write("prog/Stayvo.ini", *c.beside, c.mode);
    chmod(folder.c_str(), 0555);
    const std::string home = place.MakeDir("home", 0777);
    const std::string own = home + "/.config/stayvo/Stayvo.ini";
    const std::string failure = RunInChild(
        [&]() -> std::string {
          setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
          ProfileFile first;
          if (first.GetString("Options", "Interval", "-1", 32767, beside) != c.interval)
            return "the file beside the program was not read";
          if (!first.WriteString("Options", "Interval", "6", beside)) return "write failed";
          if (ReadFile(own) != c.own)
            return "user's file: " + ::testing::PrintToString(ReadFile(own));
          if (ModeOf(home + "/.config/stayvo") != 0700) return "the user's folder is not private";
          // The next run reads the user's file, the admin's keys included.
          ProfileFile next;
          if (next.GetString("Options", "Interval", "-1", 32767, beside) != "6")
            return "the choice was lost";
          if (c.own == presetAfter && next.GetString("Options", "PingOnStartup", "0", 32767, beside) != "1")
            return "the preset PingOnStartup was lost";
          if (!next.WriteString("Options", "Interval", "2", beside)) return "second write failed";
          if (next.GetString("Options", "Interval", "-1", 32767, beside) != "2")
            return "the second choice was lost";
          return {};
        },
        /*dropRoot=*/true);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadFile(beside), c.beside);
    EXPECT_EQ(Names(folder), c.beside ? std::set<std::string>{"Stayvo.ini"} : std::set<std::string>{});
  }
}

// A folder the program may write to keeps its file, even when the user's
// folder holds one from a run that could not write there.
TEST_F(ProfileFileTest, WritableFolderIgnoresTheUserFolder) {
  tree.Write("config/stayvo/Stayvo.ini", "[Options]\nInterval=9\n");
  tree.Write("Stayvo.ini", "[Options]\nInterval=3\n");
  EXPECT_EQ(profile.GetString("Options", "Interval", "-1", 32767, ini), "3");
  ASSERT_TRUE(profile.WriteString("Options", "Interval", "6", ini));
  EXPECT_EQ(ReadFile(ini), "[Options]\nInterval=6\n");
  EXPECT_EQ(ReadFile(tree.Path("config/stayvo/Stayvo.ini")), "[Options]\nInterval=9\n");
}

// What is not a regular file of at most 1 MB gives the defaults, is never
// written, and is never waited for. A 100 MB file is not even read.
TEST_F(ProfileFileTest, OnlyRegularFilesUpToOneMegabyteAreUsed) {
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const std::string head = "[Options]\nInterval=4\n";
  const Case cases[] = {
      {"FIFO", [&] { ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0); }},
      {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", ini); }},
      {"folder", [&] { std::filesystem::create_directory(ini); }},
      {"100 MB of blank lines",
       [&] {
         std::ofstream out(ini, std::ios::binary);
         out << head;
         const std::string blanks(1024 * 1024, '\n');
         for (int i = 0; i < 100; ++i) out << blanks;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ini);
    c.make();
    struct stat before {};
    lstat(ini.c_str(), &before);
    const std::string failure = RunInChild([&]() -> std::string {
      alarm(10);  // a blocking open would hang here
      ProfileFile own;
      if (own.GetString("Options", "Interval", "-1", 32767, ini) != "-1") return "not the default";
      if (own.WriteString("Options", "Interval", "6", ini)) return "written";
      return {};
    });
    EXPECT_EQ(failure, "");
    struct stat after {};
    lstat(ini.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(Names(tree.Root()), std::set<std::string>{"Stayvo.ini"});
  }
  std::filesystem::remove_all(ini);
}

// 1 MB is read; one byte more is left alone for the rest of the run, even
// when the file shrinks meanwhile.
TEST_F(ProfileFileTest, OneMegabyteIsTheLimitForTheRun) {
  const std::string head = "[Options]\nInterval=4\n; ";
  const std::string limit = head + std::string(ProfileFile::kMaxProfileBytes - head.size() - 1, 'x') + "\n";
  tree.Write("Stayvo.ini", limit);
  EXPECT_EQ(profile.GetString("Options", "Interval", "-1", 32767, ini), "4");
  tree.Write("Stayvo.ini", limit + "\n");
  EXPECT_EQ(profile.GetString("Options", "Interval", "-1", 32767, ini), "-1");
  tree.Write("Stayvo.ini", "[Options]\nInterval=4\n");
  EXPECT_EQ(profile.GetString("Options", "Interval", "-1", 32767, ini), "-1");
  EXPECT_FALSE(profile.WriteString("Options", "Interval", "6", ini));
  EXPECT_EQ(ReadFile(ini), "[Options]\nInterval=4\n");
  ProfileFile nextRun;
  EXPECT_EQ(nextRun.GetString("Options", "Interval", "-1", 32767, ini), "4");
}

// Writing the value the file holds already does not touch it: its inode, a
// hard link to it and its time stay.
TEST_F(ProfileFileTest, UnchangedValueLeavesTheFileUntouched) {
  tree.Write("Stayvo.ini", "[Options]\r\ninterval = 6\r\n");
  std::filesystem::create_hard_link(ini, tree.Path("link.ini"));
  struct stat before {};
  stat(ini.c_str(), &before);
  ASSERT_TRUE(profile.WriteString("Options", "Interval", "6", ini));
  struct stat after {};
  stat(ini.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadFile(ini), "[Options]\r\ninterval = 6\r\n");
  // A new value replaces the file; the link keeps the old one.
  ASSERT_TRUE(profile.WriteString("Options", "Interval", "7", ini));
  EXPECT_EQ(ReadFile(ini), "[Options]\r\nInterval=7\r\n");
}

// A file shared in a group (0664 in a group-writable folder) that another
// member writes keeps its group, so its owner can still write it. Needs
// root to play the two members.
TEST_F(ProfileFileTest, GroupSharedFileKeepsItsGroup) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to act as two users";
  const uid_t owner = 60001, member = 60002;
  const gid_t group = 60100;
  const std::string folder = tree.MakeDir("shared", 0775);
  ASSERT_EQ(chown(folder.c_str(), 0, group), 0);
  const std::string file = tree.Write("shared/Stayvo.ini", "[Options]\nInterval=3\n", 0664);
  ASSERT_EQ(chown(file.c_str(), owner, group), 0);
  auto writeAs = [&](uid_t user, const std::string& value) {
    return RunInChild([&]() -> std::string {
      const gid_t groups[] = {group};
      if (setgroups(1, groups) != 0 || setgid(user) != 0 || setuid(user) != 0) return "setuid";
      ProfileFile own;
      return own.WriteString("Options", "Interval", value, file) ? "" : "write failed";
    });
  };
  EXPECT_EQ(writeAs(member, "6"), "");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_gid, group);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(writeAs(owner, "7"), "");
  EXPECT_EQ(ReadFile(file), "[Options]\nInterval=7\n");
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, owner);
  EXPECT_EQ(info.st_gid, group);
}

// A disk that fills up in the middle of the write: stand in with a file
// size limit, which makes write(2) fail the same way.
TEST_F(ProfileFileTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string old = "[Options]\nInterval=3\n";
  tree.Write("Stayvo.ini", old);
  const std::string failure = RunInChild([&]() -> std::string {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
    ProfileFile own;
    if (own.WriteString("Options", "Big", std::string(100000, 'x'), ini)) {
      return "write beyond the limit reported success";
    }
    return {};
  });
  EXPECT_EQ(failure, "");
  EXPECT_EQ(ReadFile(ini), old);
  EXPECT_EQ(Names(tree.Root()), std::set<std::string>{"Stayvo.ini"});
}

TEST_F(ProfileFileTest, PermissionsAndLinksSurviveTheReplacement) {
  for (const mode_t mode : {0600, 0640, 0664, 0606}) {
    tree.Write("Stayvo.ini", "[Options]\nInterval=3\n", mode);
    ASSERT_TRUE(profile.WriteString("Options", "Interval", "6", ini)) << mode;
    EXPECT_EQ(ModeOf(ini), mode);
  }
  // A read-only file stays unwritten, even though the folder would allow
  // replacing it (and even for root).
  tree.Write("Stayvo.ini", "[Options]\nInterval=3\n", 0444);
  EXPECT_FALSE(profile.WriteString("Options", "Interval", "6", ini));
  EXPECT_EQ(ReadFile(ini), "[Options]\nInterval=3\n");
  // A settings file that is a link (say, into a dotfiles folder) stays one.
  tree.Write("real/settings.ini", "[Options]\nInterval=1\n", 0600);
  std::filesystem::remove(ini);
  std::filesystem::create_symlink(tree.Path("real/settings.ini"), ini);
  ASSERT_TRUE(profile.WriteString("Options", "Interval", "6", ini));
  EXPECT_TRUE(std::filesystem::is_symlink(ini));
  EXPECT_EQ(ReadFile(tree.Path("real/settings.ini")), "[Options]\nInterval=6\n");
  EXPECT_EQ(ModeOf(tree.Path("real/settings.ini")), 0600u);
}

// A dangling link stays a link: the first write creates the file it points
// to (relative to the link's folder, through a chain of links), as a write
// through the link would; where the target's folder does not exist, the
// write is refused and nothing changes. A loop of links is refused too.
TEST_F(ProfileFileTest, DanglingLinkStaysALinkAndItsTargetIsCreated) {
  std::filesystem::create_directories(tree.Path("dotfiles"));
  std::filesystem::create_symlink("dotfiles/stayvo.ini", ini);
  EXPECT_EQ(profile.GetString("Options", "Interval", "-1", 32767, ini), "-1");
  ASSERT_TRUE(profile.WriteString("Options", "Interval", "6", ini));
  EXPECT_TRUE(std::filesystem::is_symlink(ini));
  EXPECT_EQ(ReadFile(tree.Path("dotfiles/stayvo.ini")), "[Options]\nInterval=6\n");
  EXPECT_EQ(profile.GetString("Options", "Interval", "-1", 32767, ini), "6");

  // A chain: the link names a link that dangles.
  std::filesystem::remove(ini);
  std::filesystem::create_symlink(tree.Path("dotfiles/second.ini"), tree.Path("dotfiles/first.ini"));
  std::filesystem::create_symlink(tree.Path("dotfiles/first.ini"), ini);
  ASSERT_TRUE(profile.WriteString("Options", "Interval", "5", ini));
  EXPECT_TRUE(std::filesystem::is_symlink(ini));
  EXPECT_TRUE(std::filesystem::is_symlink(tree.Path("dotfiles/first.ini")));
  EXPECT_EQ(ReadFile(tree.Path("dotfiles/second.ini")), "[Options]\nInterval=5\n");

  // A target in a folder that is not there: refused, no folder made.
  std::filesystem::remove(ini);
  std::filesystem::create_symlink("nowhere/stayvo.ini", ini);
  EXPECT_FALSE(profile.WriteString("Options", "Interval", "6", ini));
  EXPECT_TRUE(std::filesystem::is_symlink(ini));
  EXPECT_FALSE(std::filesystem::exists(tree.Path("nowhere")));

  // A loop: refused, both links stay.
  std::filesystem::remove(ini);
  std::filesystem::create_symlink(tree.Path("loop.ini"), ini);
  std::filesystem::create_symlink(ini, tree.Path("loop.ini"));
  EXPECT_FALSE(profile.WriteString("Options", "Interval", "6", ini));
  EXPECT_TRUE(std::filesystem::is_symlink(ini));
  EXPECT_TRUE(std::filesystem::is_symlink(tree.Path("loop.ini")));
}

TEST(AtomicFileTest, NewFilesFollowTheUmask) {
  TempTree tree;
  const mode_t old = umask(027);
  const bool written = WriteFileAtomically(tree.Path("new.ini"), "x");
  umask(old);
  ASSERT_TRUE(written);
  EXPECT_EQ(ModeOf(tree.Path("new.ini")), 0640u);
  EXPECT_EQ(ReadFile(tree.Path("new.ini")), "x");
}

}  // namespace
}  // namespace stayvo
