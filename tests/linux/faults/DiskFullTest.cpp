// The settings file on a full disk: a tiny tmpfs mounted by the test, filled
// to the last block or the last inode. A write that cannot be completed
// leaves the previous file whole and nothing else behind; the choice still
// applies for the run. Needs root (mount); exits 77 without.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "Fakes.h"
#include "SkipOrRun.h"
#include "TestSupport.h"
#include "settings/linux/ProfileFile.h"

namespace stayvo {
namespace {

using testing::ReadFile;
using Program = testing::BasicShellFixture<ProfileFile>;

const std::string kContent = "; Von Hand\r\n[Options]\r\nInterval=9\r\n\r\n[Fremd]\r\nSchluessel=Wert\r\n";

struct Exhaustion {
  const char* name;
  const char* options;  // tmpfs mount options
  bool byInodes;        // fill with empty files instead of data
};

class FullDisk : public ::testing::TestWithParam<Exhaustion> {
 protected:
  void SetUp() override {
    ASSERT_EQ(mount("stayvo-full", tree.Root().c_str(), "tmpfs", 0, GetParam().options), 0)
        << std::strerror(errno);
    mounted = true;
  }
  void TearDown() override {
    if (mounted) umount2(tree.Root().c_str(), MNT_DETACH);
  }

  // Takes whatever room is left, until the file system says ENOSPC.
  void Fill() {
    if (GetParam().byInodes) {
      for (int i = 0;; ++i) {
        const std::string path = tree.Path("filler-" + std::to_string(i));
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) {
          ASSERT_EQ(errno, ENOSPC) << std::strerror(errno);
          return;
        }
        close(fd);
      }
    }
    const int fd = open(tree.Path("filler").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    const int error = errno;
    close(fd);
    ASSERT_EQ(error, ENOSPC) << std::strerror(error);
  }

  void Free() {
    for (const auto& name : testing::Names(tree.Root())) {
      if (name.rfind("filler", 0) == 0) std::filesystem::remove(tree.Path(name));
    }
  }

  std::set<std::string> NamesBesideFillers() const {
    std::set<std::string> names;
    for (const auto& name : testing::Names(tree.Root())) {
      if (name.rfind("filler", 0) != 0) names.insert(name);
    }
    return names;
  }

  testing::TempTree tree;
  bool mounted = false;
};

TEST_P(FullDisk, PreviousFileStaysWholeAndTheChoiceApplies) {
  Program program(tree.Root());
  std::ofstream(program.IniPath(), std::ios::binary) << kContent;
  Fill();

  program.app.Load();  // writes the interval back: refused
  EXPECT_EQ(program.app.IntervalTicks, 90);
  program.app.IntervalList.SetListIndex(2);
  EXPECT_EQ(program.app.IntervalTicks, 3);
  EXPECT_EQ(ReadFile(program.IniPath()), kContent);
  EXPECT_EQ(NamesBesideFillers(), std::set<std::string>{"Stayvo.ini"});
  EXPECT_TRUE(program.ui.messages.empty());

  // Room again: the next choice is saved, the other lines as they were.
  Free();
  program.app.IntervalList.SetListIndex(4);
  EXPECT_EQ(ReadFile(program.IniPath()),
            "; Von Hand\r\n[Options]\r\nInterval=4\r\n\r\n[Fremd]\r\nSchluessel=Wert\r\n");
  EXPECT_EQ(NamesBesideFillers(), std::set<std::string>{"Stayvo.ini"});
}

const Exhaustion kExhaustions[] = {
    {"NoBlockLeft", "size=256k,mode=0755", false},
    {"NoInodeLeft", "size=4m,nr_inodes=64,mode=0755", true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, FullDisk, ::testing::ValuesIn(kExhaustions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stayvo

int main(int argc, char** argv) {
  return stayvo::testing::SkipOrRunAllTests(argc, argv, []() -> std::string {
    if (geteuid() != 0) return "mounting a small tmpfs needs root";
    // A probe mount: containers may refuse mounts even to root.
    stayvo::testing::TempTree probe;
    if (mount("stayvo-probe", probe.Root().c_str(), "tmpfs", 0, "size=64k") != 0) {
      return std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
    }
    umount2(probe.Root().c_str(), MNT_DETACH);
    return "";
  });
}
