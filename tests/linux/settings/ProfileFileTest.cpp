#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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
using testing::TempTree;

class ProfileFileTest : public ::testing::Test {
 protected:
  TempTree tree;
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

TEST_F(ProfileFileTest, ReadOnlyFolderRefusesQuietly) {
  const std::string dir = tree.MakeDir("ro");
  const std::string file = tree.Write("ro/Stayvo.ini", "[Options]\nInterval=3\n");
  chmod(dir.c_str(), 0555);
  const std::string failure = RunInChild(
      [&]() -> std::string {
        ProfileFile own;
        if (own.WriteString("Options", "Interval", "6", file)) return "write reported success";
        if (own.GetString("Options", "Interval", "-1", 32767, file) != "3") return "value lost";
        return {};
      },
      true);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(ReadFile(file), "[Options]\nInterval=3\n");
  EXPECT_EQ(Names(dir), std::set<std::string>{"Stayvo.ini"});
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
