// Hand-edited, damaged and contested settings files, read and written by the
// real settings adapter under the core shell: each gives the interval the
// number rule gives, no message and no crash, and every line that is not
// the program's own survives the writes that follow.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <random>

#include "Fakes.h"
#include "TestSupport.h"
#include "settings/linux/ProfileFile.h"

namespace stayvo {
namespace {

using testing::ReadFile;
using testing::TempTree;
using Program = testing::BasicShellFixture<ProfileFile>;

// Every name in the folder but the settings file: leftovers of a write.
std::vector<std::string> Leftovers(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& name : testing::Names(folder)) {
    if (name != "Stayvo.ini") names.push_back(name);
  }
  return names;
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Bytes of every value, line feeds and NULs among them, but no CR (which
// would choose the line end) and no line that reads as a section header.
std::string Garbage(std::size_t size) {
  std::mt19937 random(20240601);
  std::string bytes;
  while (bytes.size() < size) {
    const char c = static_cast<char>(random() & 0xFF);
    if (c == '\r' || (c == '[' && (bytes.empty() || bytes.back() == '\n'))) continue;
    bytes += c;
  }
  bytes.back() = 'x';
  return bytes;
}

struct BadFile {
  std::string name;
  std::string before;
  int index;        // selected at start
  bool autoPingOn;  // after start
  std::string after;  // once the user has chosen 0:05 (index 3)
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

std::vector<BadFile> BadFiles() {
  const std::string tenMegabytes = Repeat("; " + std::string(77, '=') + "\n", 10 * 1024 * 1024 / 80);
  const std::string bigValue(40000, 'v');
  const std::string garbage = Garbage(64 * 1024);
  using namespace std::string_literals;
  // Notepad's "Unicode": UTF-16LE with its mark, from Latin-1 text.
  const auto utf16 = [](const std::string& latin1) {
    std::string bytes = "\xFF\xFE";
    for (const char c : latin1) bytes += {c, '\0'};
    return bytes;
  };
  const std::string nul = "[Options]\nInterval=5\0\0\n\0[Fremd\0]\nPingOnStartup=\0 1\n"s;
  const std::string nulAfter = "[Options]\nInterval=3\n\0[Fremd\0]\nPingOnStartup=\0 1\n"s;
  return {
      {"CrlfAndLfMixed", "; Kommentar\r\n[Options]\nInterval=9\r\nPingOnStartup=1\n[Fremd]\r\nx=y", 9,
       true, "; Kommentar\r\n[Options]\nInterval=3\r\nPingOnStartup=1\n[Fremd]\r\nx=y"},
      {"NoFinalLineEnd", "[Options]\nInterval=4", 4, false, "[Options]\nInterval=3"},
      {"KeyMissingNoFinalLineEnd", "[Options]\r\nPingOnStartup=1", 6, true,
       "[Options]\r\nPingOnStartup=1\r\nInterval=3\r\n"},
      {"NulBytes", nul, 5, false, nulAfter},
      {"BinaryGarbage", garbage, 6, false, garbage + "\n[Options]\nInterval=3\n"},
      {"DuplicateSectionsAndKeysFirstWins",
       "[Options]\nInterval=2\ninterval=8\n[OPTIONS]\nPingOnStartup=1\nInterval=10\n", 2, false,
       "[Options]\nInterval=3\ninterval=8\n[OPTIONS]\nPingOnStartup=1\nInterval=10\n"},
      {"ValueOf40000Bytes", "[Options]\nNotiz=" + bigValue + "\nInterval=11\n", 11, false,
       "[Options]\nNotiz=" + bigValue + "\nInterval=3\n"},
      {"IntervalOf40000Digits", "[Options]\nInterval=1" + std::string(39999, '7') + "\n", 6, false,
       "[Options]\nInterval=3\n"},
      // Over 1 MB: not read, not written.
      {"FileOf10Megabytes", tenMegabytes + "[Options]\nInterval=12\nPingOnStartup=1\n", 6, false,
       tenMegabytes + "[Options]\nInterval=12\nPingOnStartup=1\n"},
      {"LoneCrInsideLfFile", "[Options]\nInterval=7\rPingOnStartup=1\n", 7, true,
       "[Options]\nInterval=3\rPingOnStartup=1\n"},
      {"CrOnlyLineEnds", "[Options]\rInterval=7\rPingOnStartup=1\r", 7, true,
       "[Options]\rInterval=3\rPingOnStartup=1\r"},
      {"UnclosedHeaderInside", "[Options]\n[Other\nInterval=7\n", 7, false,
       "[Options]\n[Other\nInterval=3\n"},
      {"Utf16LeWithBom", utf16("; \xE4\r\n[Options]\r\nInterval=7\r\nPingOnStartup=1\r\n"), 7, true,
       utf16("; \xE4\r\n[Options]\r\nInterval=3\r\nPingOnStartup=1\r\n")},
      {"Interval1e99", "[Options]\nInterval=1e99\n", 6, false, "[Options]\nInterval=3\n"},
      {"IntervalMinusZero", "[Options]\nInterval=-0\n", 0, false, "[Options]\nInterval=3\n"},
      {"IntervalWithLetters", "[Options]\nInterval=6abc\n", 6, false, "[Options]\nInterval=3\n"},
      {"IntervalBlankFirst", "[Options]\nInterval= 7\n", 7, false, "[Options]\nInterval=3\n"},
      {"IntervalQuotedBlankFirst", "[Options]\nInterval=\" 7\"\n", 7, false, "[Options]\nInterval=3\n"},
      {"IntervalHex", "[Options]\nInterval=0x10\n", 0, false, "[Options]\nInterval=3\n"},
      {"IntervalBeyond32Bits", "[Options]\nInterval=99999999999\n", 6, false,
       "[Options]\nInterval=3\n"},
  };
}

class BadSettingsFile : public ::testing::TestWithParam<BadFile> {
 protected:
  TempTree tree;
};

TEST_P(BadSettingsFile, ReadsByTheRuleAndKeepsEveryForeignLine) {
  const BadFile& c = GetParam();
  Program program(tree.Root());
  tree.Write("Stayvo.ini", c.before);

  program.app.Load();
  EXPECT_EQ(program.app.IntervalList.ListIndex(), c.index);
  EXPECT_EQ(program.app.IntervalTicks, program.app.IntervalSeconds.at(c.index));
  EXPECT_EQ(program.app.AutoPingActive, c.autoPingOn);

  program.app.IntervalList.SetListIndex(3);
  const auto after = ReadFile(program.IniPath());
  ASSERT_TRUE(after);
  if (*after != c.after) {
    // Show where they part; the files may be megabytes long.
    const auto split = std::mismatch(after->begin(), after->end(), c.after.begin(), c.after.end());
    const auto at = static_cast<std::size_t>(split.first - after->begin());
    ADD_FAILURE() << "the file differs from byte " << at << " on: got "
                  << ::testing::PrintToString(after->substr(at, 60)) << ", expected "
                  << ::testing::PrintToString(c.after.substr(at, 60));
  }
  EXPECT_TRUE(Leftovers(tree.Root()).empty());
  EXPECT_TRUE(program.ui.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettingsFile, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return info.param.name; });

TEST(LongValue, ReadsCutTo32766Bytes) {
  TempTree tree;
  Program program(tree.Root());
  tree.Write("Stayvo.ini", "[Options]\nNotiz=" + std::string(40000, 'v') + "\n");
  program.app.Load();
  EXPECT_EQ(program.app.Settings().IniRead("Options", "Notiz", "", ""), std::string(32766, 'v'));
}

// A folder the program may not write to: the choice goes to the user's own
// folder, from a copy of the file beside the program, and is there at the
// next start; the file beside the program stays as it was, no message. Root
// writes anywhere, so the check runs as "nobody" then.
TEST(ReadOnlyFolder, ChoiceLivesInTheUserFolder) {
  TempTree tree;
  const std::string folder = tree.MakeDir("prog");
  const std::string content = "; mine\n[Options]\nInterval=9\nPingOnStartup=1\n";
  const std::string file = tree.Write("prog/Stayvo.ini", content, 0644);
  chmod(folder.c_str(), 0555);
  const std::string home = tree.MakeDir("home", 0777);
  const std::string problem = testing::RunInChild(
      [&]() -> std::string {
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        {
          Program program(folder);
          program.app.Load();
          if (program.app.IntervalTicks != 90) return "the saved interval was not read";
          if (!program.app.AutoPingActive) return "PingOnStartup was not read";
          program.app.IntervalList.SetListIndex(2);
          if (program.app.IntervalTicks != 3) return "the choice did not apply";
          if (!program.ui.messages.empty()) return "a message was shown";
        }
        if (ReadFile(home + "/.config/stayvo/Stayvo.ini") !=
            "; mine\n[Options]\nInterval=2\nPingOnStartup=1\n")
          return "the user's file does not hold the choice and the preset";
        Program next(folder);
        next.app.Load();
        if (next.app.IntervalTicks != 3) return "the choice was lost at the next start";
        if (!next.app.AutoPingActive) return "PingOnStartup was lost at the next start";
        if (ReadFile(file) != content) return "the file changed";
        if (!Leftovers(folder).empty()) return "a temporary file was left";
        return "";
      },
      /*dropRoot=*/true);
  EXPECT_EQ(problem, "");
}

// The three forms the file may have while two writers and a kill are about.
struct Versions {
  std::string original, one, two;
  bool Contains(const std::string& text) const {
    return text == original || text == one || text == two;
  }
};

Versions WithBigForeignPart(std::size_t foreignBytes) {
  const std::string foreign = "[Fremd]\nDaten=" + std::string(foreignBytes, 'd') + "\n; Ende\n";
  return {"; vorher\n[Options]\nInterval=6\n" + foreign, "; vorher\n[Options]\nInterval=1\n" + foreign,
          "; vorher\n[Options]\nInterval=2\n" + foreign};
}

// A process that writes the interval again and again; ends by itself after
// count writes (0: until killed).
pid_t StartWriter(const std::string& file, const std::string& value, int count) {
  const pid_t pid = fork();
  if (pid == 0) {
    ProfileFile profile;
    for (int i = 0; count == 0 || i < count; ++i) {
      if (!profile.WriteString("Options", "Interval", value, file)) _exit(3);
    }
    _exit(0);
  }
  return pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Killed at any moment of a write, the writer leaves the old file or the
// new one, never a part of either.
TEST(KilledWriter, LeavesTheOldFileOrTheNewOne) {
  TempTree tree;
  const Versions versions = WithBigForeignPart(900 * 1024);  // below the 1 MB limit
  const std::string file = tree.Write("Stayvo.ini", versions.original);
  std::mt19937 random(7);
  int leftovers = 0;
  for (int round = 0; round < 30; ++round) {
    const pid_t writer = StartWriter(file, round % 2 ? "1" : "2", 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    kill(writer, SIGKILL);
    EXPECT_EQ(WaitExit(writer), -1) << "the writer ended before the kill";
    const auto now = ReadFile(file);
    ASSERT_TRUE(now && versions.Contains(*now))
        << "round " << round << ": a damaged file of " << (now ? now->size() : 0) << " bytes";
    for (const auto& name : Leftovers(tree.Root())) {
      // Only a hidden temporary file may stay behind, never the settings file's name.
      EXPECT_EQ(name.rfind(".Stayvo.ini.", 0), 0u) << name;
      ++leftovers;
      std::filesystem::remove(tree.Path(name));
    }
  }
  std::printf("temporary files left by 30 kills: %d\n", leftovers);
  // After all that, a write goes through and reads back.
  ProfileFile profile;
  EXPECT_TRUE(profile.WriteString("Options", "Interval", "4", file));
  EXPECT_EQ(profile.GetString("Options", "Interval", "", 32767, file), "4");
}

// Two instances sharing one file write at the same time: whoever renames
// last wins, and a reader never sees anything but a whole file.
TEST(TwoWriters, FileStaysWholeAndTheLastWriterWins) {
  TempTree tree;
  const Versions versions = WithBigForeignPart(256 * 1024);
  const std::string file = tree.Write("Stayvo.ini", versions.original);
  const pid_t one = StartWriter(file, "1", 200);
  const pid_t two = StartWriter(file, "2", 200);
  int reads = 0;
  bool oneDone = false, twoDone = false;
  while (!(oneDone && twoDone)) {
    const auto now = ReadFile(file);
    ASSERT_TRUE(now && versions.Contains(*now)) << "read " << reads << " saw a damaged file";
    ++reads;
    int status = 0;
    if (!oneDone && waitpid(one, &status, WNOHANG) == one) {
      oneDone = true;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer 1 had a failed write";
    }
    if (!twoDone && waitpid(two, &status, WNOHANG) == two) {
      twoDone = true;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer 2 had a failed write";
    }
  }
  const auto last = ReadFile(file);
  EXPECT_TRUE(last == versions.one || last == versions.two);
  EXPECT_TRUE(Leftovers(tree.Root()).empty());
  // One more write by either is the final word.
  EXPECT_EQ(WaitExit(StartWriter(file, "1", 1)), 0);
  EXPECT_EQ(ReadFile(file), versions.one);
}

}  // namespace
}  // namespace stayvo
