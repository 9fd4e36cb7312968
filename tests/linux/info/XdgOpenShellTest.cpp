/*
 * Checks that Help and XdgOpenShell start xdg-open with each target as exactly one argument, that
 * the call returns while xdg-open still runs, and that no child process stays behind. SetUp writes
 * a shell stub named xdg-open into a temporary bin directory that the PATH guard puts first, so
 * the stub is found instead of any real one. Each run of the stub leaves a record file of
 * NUL-terminated fields. Opened deletes that record, runs an action, waits for a new record and
 * returns the arguments. Children scans /proc so tests can wait until every started process has
 * been reaped.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Fakes.h"
#include "TestSupport.h"
#include "info/Help.h"
#include "info/linux/XdgOpenShell.h"
#include "util/linux/LinuxFileSystem.h"

namespace stayvo {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempTree;
using testing::WaitFor;

// Stands in for xdg-open: writes its argument count and arguments, each
// followed by a NUL, to $STAYVO_TEST_RECORD. With $STAYVO_TEST_GATE set it
// first waits (at most 10 s) for that file and records whether it came.
constexpr const char* kStub = R"(#!/bin/sh
state=
if [ -n "$STAYVO_TEST_GATE" ]; then
  i=0
  while [ ! -e "$STAYVO_TEST_GATE" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done
  if [ -e "$STAYVO_TEST_GATE" ]; then state=released; else state=timeout; fi
fi
printf '%s\0' $state "$#" "$@" > "$STAYVO_TEST_RECORD.part"
mv "$STAYVO_TEST_RECORD.part" "$STAYVO_TEST_RECORD"
)";

// Each field in the record ends in a NUL, so every NUL closes one part; for example "1\0x y\0"
// gives {"1", "x y"}.
std::vector<std::string> SplitNul(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = text.find('\0', begin);
    parts.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

// Processes whose parent is this test, zombies included.
std::vector<int> Children() {
  std::vector<int> children;
  const std::string self = std::to_string(getpid());
  // A child that has exited but has not been collected is still listed with this process as its
  // parent, so a lingering zombie shows up here.
  DIR* proc = opendir("/proc");
  while (const dirent* entry = readdir(proc)) {
    // Only entries whose names start with a digit are process directories; entries such as "self"
    // are skipped.
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name sits in parentheses and may itself hold spaces or ')', so the last ')' is
    // searched and ") " is skipped to reach the state field and then the parent pid.
    const std::size_t close = line.rfind(')');
    // A process that ends between readdir and the open gives an empty line and is skipped.
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string state, parent;
    fields >> state >> parent;
    if (parent == self) children.push_back(std::stoi(entry->d_name));
  }
  closedir(proc);
  return children;
}

class XdgOpenShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mode 0755 makes the stub executable so a PATH lookup can start it.
    tree.Write("bin/xdg-open", kStub, 0755);
    tree.Write("app/index.htm", "<html></html>");
    tree.Write("work/-index.htm", "<html></html>");
    oldDirectory = std::filesystem::current_path();
    // Working in "work" makes the relative target "-index.htm" name an existing file.
    std::filesystem::current_path(tree.Path("work"));
  }
  void TearDown() override { std::filesystem::current_path(oldDirectory); }

  // The arguments xdg-open was started with (without the count), after it ran.
  std::vector<std::string> Opened(const std::function<void()>& open) {
    std::filesystem::remove(record);
    open();
    // If no record appears in time, this marker takes the place of the argument list, so the
    // comparison in the test shows that xdg-open never ran.
    if (!WaitFor([&] { return std::filesystem::exists(record); })) return {"<not started>"};
    auto fields = SplitNul(*ReadFile(record));
    // With no gate the unquoted empty $state adds no field, so the first field is the stub's $#;
    // it must equal the number of fields after it.
    EXPECT_EQ(std::to_string(fields.size() - 1), fields.front()) << "argument count";
    fields.erase(fields.begin());
    return fields;
  }

  TempTree tree;
  std::string record = tree.Path("record");
  // The stub itself needs sh tools such as sleep and mv, so the old PATH, or /usr/bin:/bin when
  // PATH is unset, follows the stub directory.
  ScopedEnv path{"PATH",
                 tree.Path("bin") + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")};
  ScopedEnv recordEnv{"STAYVO_TEST_RECORD", record};
  // Keeps the gate variable unset for ordinary tests, so the stub writes its record at once.
  ScopedEnv noGate{"STAYVO_TEST_GATE", std::nullopt};
  std::filesystem::path oldDirectory;
  // The files are rooted beside app/index.htm, which is the page that ShowHelp is expected to
  // open.
  LinuxFileSystem files{tree.Path("app/stayvo")};
  XdgOpenShell shell;
  testing::RecordingMessages messages;
  // Members are built in declaration order, so tree exists before the paths and environment guards
  // that read it, and files, shell and messages exist before help.
  Help help{files, shell, messages};
};

TEST_F(XdgOpenShellTest, EachTargetArrivesAsOneArgument) {
  struct Case {
    std::string target;
    std::string argument;
  };
  const Case cases[] = {
      {"www.quorva.example", "https://www.quorva.example"},
      {"localhost:8080", "https://localhost:8080"},
      {"www.quorva.example/?find_update&app=stayvo&ver=1.0.51&win=6.1.0",
       "https://www.quorva.example/?find_update&app=stayvo&ver=1.0.51&win=6.1.0"},
      {"www.quorva.example/a b", "https://www.quorva.example/a b"},
      {"mailto:support@quorva.example?subject=Stayvo%20(V1.0)",
       "mailto:support@quorva.example?subject=Stayvo%20(V1.0)"},
      {"http://www.quorva.example/?find_update&app=Stayvo&ver=1.0.51&win=6.1.0",
       "http://www.quorva.example/?find_update&app=Stayvo&ver=1.0.51&win=6.1.0"},
      {tree.Path("app/index.htm"), tree.Path("app/index.htm")},
      {"-index.htm", "./-index.htm"},  // an existing file, not an option
      {"x; touch pwned", "x; touch pwned"},
      {"$(touch pwned)", "$(touch pwned)"},
      {"`touch pwned` && touch pwned", "`touch pwned` && touch pwned"},
      {"www.example.org\nrm -rf pwned", "www.example.org\nrm -rf pwned"},
  };
  for (const auto& c : cases) {
    // A one-element vector is expected, so a target split into several words, or cut at the
    // newline, fails here.
    EXPECT_EQ(Opened([&] { help.ShellOpen(c.target, 0); }), std::vector<std::string>{c.argument})
        << c.target;
  }
  // Any of the shell commands in the cases, had one run, would have created "pwned" in the working
  // directory or beside the stub.
  EXPECT_FALSE(std::filesystem::exists(tree.Path("work/pwned")));
  EXPECT_FALSE(std::filesystem::exists(tree.Path("bin/pwned")));
  EXPECT_EQ(shell.DesktopWindow(), 0u);
}

TEST_F(XdgOpenShellTest, HelpAndSiteLinksGoThroughXdgOpen) {
  EXPECT_EQ(Opened([&] { help.OpenMakerSite(); }),
            std::vector<std::string>{"https://www.quorva.example"});
  // ShowHelp with an empty topic is expected to open the help page by its full path and show no
  // message.
  EXPECT_EQ(Opened([&] { help.ShowHelp("", false); }),
            std::vector<std::string>{tree.Path("app/index.htm")});
  EXPECT_TRUE(messages.shown.empty());
}

// The call returns while xdg-open still runs, and the finished process is
// collected: no zombie stays behind.
TEST_F(XdgOpenShellTest, ReturnsAtOnceAndLeavesNoZombie) {
  const std::string gate = tree.Path("gate");
  // With the gate set, the stub waits for the gate file for at most 10 s before it writes its
  // record.
  ScopedEnv gateEnv("STAYVO_TEST_GATE", gate);
  // The gate is created only after Execute returns. If Execute waited for xdg-open, the stub would
  // time out and record "timeout" instead of "released".
  shell.Execute(0, "Open", "www.quorva.example", 3);
  std::ofstream(gate).put('x');  // only now may the stand-in go on
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record); }));
  EXPECT_EQ(SplitNul(*ReadFile(record)),
            (std::vector<std::string>{"released", "1", "https://www.quorva.example"}));
  // The list empties only once the finished stub has been reaped, because a zombie keeps its
  // parent pid.
  EXPECT_TRUE(WaitFor([] { return Children().empty(); })) << "xdg-open left as a zombie";
}

TEST_F(XdgOpenShellTest, MissingXdgOpenIsSilent) {
  // The app directory holds no xdg-open, so the PATH lookup fails.
  ScopedEnv emptyPath("PATH", tree.Path("app"));
  shell.Execute(0, "Open", "www.quorva.example", 1);
  help.ShellOpen("", 1);
  // Neither call may start anything that writes a record, and no child may remain afterwards.
  EXPECT_FALSE(std::filesystem::exists(record));
  EXPECT_TRUE(WaitFor([] { return Children().empty(); }));
}

}  // namespace
}  // namespace stayvo
