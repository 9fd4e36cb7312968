/*
 * Tests LinuxFileSystem and the path helpers built on it. One fixture fills a folder with regular,
 * read-only and hidden files, plus folders, a pipe and symbolic links, to check which entries
 * count as normal files for wildcard searches and FileExists. Other tests cover the program
 * location, clearing read-only attributes, deleting files and links, and refusals the system
 * enforces.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "TestSupport.h"
#include "util/Paths.h"
#include "util/linux/LinuxFileSystem.h"

namespace stayvo {
namespace {

using testing::IsRoot;
using testing::ModeOf;
using testing::RunInChild;
using testing::TempTree;

class NormalFileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Write("d/a.txt", "a");
    tree.Write("d/b.lnk", "b", 0444);  // read-only still counts as normal
    tree.Write("d/.hidden.lnk", "h");
    tree.Write("d/.only-hidden.htm", "h");
    tree.MakeDir("d/sub.lnk");
    tree.MakeDir("d/folder.htm");
    tree.Write("d/bracket[1].txt", "x");
    tree.Write("d/star/x.txt", "x");
    // A pipe is not a normal file, so pipe.htm must never match.
    ASSERT_EQ(mkfifo(tree.Path("d/pipe.htm").c_str(), 0644), 0);
    ASSERT_EQ(symlink("a.txt", tree.Path("d/link.md").c_str()), 0);
    ASSERT_EQ(symlink("missing", tree.Path("d/dangling.md").c_str()), 0);
    // A link to a folder, which must not count as a file.
    ASSERT_EQ(symlink("sub.lnk", tree.Path("d/dirlink.cfg").c_str()), 0);
  }
  TempTree tree;
  LinuxFileSystem files;
};

// Wildcards (* and ?) work only in the last path part. Brackets are matched literally, and a link
// counts only when it leads to a normal file.
TEST_F(NormalFileSearchTest, FindsNormalFilesOnlyWithWildcardsInTheLastPart) {
  struct Case {
    std::string path;  // below the tree
    bool exists;
  };
  const Case cases[] = {
      {"d/a.txt", true},
      {"d/*.txt", true},
      {"d/?.txt", true},
      {"d/b.lnk", true},
      {"d/*.lnk", true},             // b.lnk, past the hidden file and the folder
      {"d/.hidden.lnk", false},      // dot-files are hidden
      {"d/*.htm", false},            // only a dot-file, a folder and a pipe
      {"d/sub.lnk", false},
      {"d/pipe.htm", false},
      {"d/link.md", true},           // a link to a normal file
      {"d/dangling.md", false},
      {"d/dirlink.cfg", false},
      {"d/bracket[1].txt", true},    // brackets are plain characters
      {"d/a[.]txt", false},
      {"d/bracket?1?.txt", true},
      {"d/st*/x.txt", false},        // no wildcards in folder names
      {"d/star/x.txt", true},
      {"d/missing.txt", false},
      {"d/missing/*.txt", false},    // the search fails; FileExists absorbs it
      {"d/a.txt/x", false},
      {"d/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(files, tree.Path(c.path)), c.exists) << c.path;
  }
  // An empty path is never an existing file.
  EXPECT_FALSE(FileExists(files, ""));
  // The result is the bare matched name, not the full path.
  EXPECT_EQ(files.FindFirstNormalFile(tree.Path("d/*.lnk")), "b.lnk");  // the name, as on Windows
}

TEST_F(NormalFileSearchTest, MalformedPathsThrowForTheCoreToCatch) {
  const std::string withNul = tree.Path("d/a.txt") + std::string(1, '\0') + "x";
  // An embedded NUL or a missing parent folder throws std::runtime_error from the search.
  // FileExists catches this and reports false.
  EXPECT_THROW(files.FindFirstNormalFile(withNul), std::runtime_error);
  EXPECT_THROW(files.FindFirstNormalFile(tree.Path("d/missing/*.txt")), std::runtime_error);
  EXPECT_FALSE(FileExists(files, withNul));
}

TEST(LinuxFileSystemTest, ProgramLocationFormsAppDirAndExePath) {
  LinuxFileSystem installed("/opt/stayvo/stayvo");
  // AppDir keeps the trailing separator, and ExePath is the location given to the constructor.
  EXPECT_EQ(AppDir(installed), "/opt/stayvo/");
  EXPECT_EQ(ExePath(installed), "/opt/stayvo/stayvo");
  LinuxFileSystem atRoot("/stayvo.bin");
  EXPECT_EQ(AppDir(atRoot), "/");             // one separator, never two
  EXPECT_EQ(ExePath(atRoot), "/stayvo.bin");  // no extension stripped or added
}

// Run on its own by the test below, in a copy of this program started
// through a symbolic link.
TEST(LinuxFileSystemTest, DISABLED_PrintExePath) {
  // A default-built LinuxFileSystem reports the running program. The trailing '|' lets the caller
  // check that nothing follows the path.
  LinuxFileSystem files;
  std::printf("EXE_PATH=%s|\n", ExePath(files).c_str());
}

TEST(LinuxFileSystemTest, RunningProgramIsTheResolvedExecutable) {
  TempTree tree;
  // /proc/self/exe resolved to the real file, which is the path expected back.
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string link = tree.Path("through a link");
  ASSERT_EQ(symlink(self.c_str(), link.c_str()), 0);
  // Runs this same test binary through the link, with only the disabled printing test enabled. The
  // printed path must be the resolved target, not the link.
  const auto run =
      testing::RunProgram({link, "--gtest_also_run_disabled_tests",
                           "--gtest_filter=LinuxFileSystemTest.DISABLED_PrintExePath"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("EXE_PATH=" + self + "|"), std::string::npos) << run.output;

  LinuxFileSystem files;
  EXPECT_TRUE(FileExists(files, ExePath(files)));
}

TEST(LinuxFileSystemTest, AttributesBecomeNormalAndFilesAreDeleted) {
  TempTree tree;
  LinuxFileSystem files;
  const std::string readOnly = tree.Write("Stayvo.lnk", "x", 0444);
  EXPECT_TRUE(files.SetAttributesNormal(readOnly));
  // The read-only 0444 file becomes 0644, after which deleting it works.
  EXPECT_EQ(ModeOf(readOnly), 0644u);
  EXPECT_TRUE(files.DeleteFile(readOnly));
  EXPECT_FALSE(std::filesystem::exists(readOnly));

  // Through a link nothing changes: the file it names is someone else's.
  const std::string target = tree.Write("target", "x", 0444);
  const std::string link = tree.Path("Link.lnk");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_TRUE(files.SetAttributesNormal(link));
  EXPECT_EQ(ModeOf(target), 0444u);
  EXPECT_TRUE(files.DeleteFile(link));
  // symlink_status checks the link itself; exists would follow the link to the target.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
  EXPECT_EQ(ModeOf(target), 0444u);

  // A missing path gives false from both calls.
  EXPECT_FALSE(files.SetAttributesNormal(tree.Path("missing")));
  EXPECT_FALSE(files.DeleteFile(tree.Path("missing")));
}

TEST(LinuxFileSystemTest, RefusedChangesReportFalse) {
  // Skipped unless run as root, because the test needs a file that the child cannot change.
  if (!IsRoot()) GTEST_SKIP() << "needs root to hold a file the test user cannot change";
  TempTree tree;
  const std::string dir = tree.MakeDir("locked", 0555);
  const std::string file = tree.Write("locked/Stayvo.lnk", "x", 0444);
  chmod(dir.c_str(), 0555);
  const std::string failure = RunInChild(
      [&]() -> std::string {
        LinuxFileSystem files;
        if (files.SetAttributesNormal(file)) return "attributes changed on another user's file";
        if (files.DeleteFile(file)) return "deleted from a read-only folder";
        // An empty string means both changes were refused, as expected.
        return {};
      },
      true);
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ModeOf(file), 0444u);
}

}  // namespace
}  // namespace stayvo
