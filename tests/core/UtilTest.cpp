/*
 * Checks the utility helpers: separator and escape handling, template filling, code-point
 * truncation, strict UTF-8 validation, leading-number parsing with half-even rounding, version
 * strings, program paths over FakeFiles, and uppercase random text.
 */
#include <gtest/gtest.h>

#include <map>

#include "Fakes.h"
#include "util/NumberText.h"
#include "util/Paths.h"
#include "util/Platform.h"
#include "util/RandomText.h"
#include "util/Text.h"
#include "util/Utf8.h"
#include "util/Version.h"

namespace stayvo {
namespace {

// Built from kDirSeparator, so the expectations hold whichever separator the platform uses.
const std::string S(1, kDirSeparator);

TEST(TextTest, WithBackslashAddsExactlyOneSeparator) {
  // An empty path becomes a lone separator, and a trailing separator is never doubled.
  EXPECT_EQ(WithBackslash(""), S);
  EXPECT_EQ(WithBackslash("x" + S), "x" + S);
  EXPECT_EQ(WithBackslash("x" + S + "y"), "x" + S + "y" + S);
  EXPECT_EQ(IfThen("a", true, "b"), "a");
  EXPECT_EQ(IfThen("a", false, "b"), "b");
}

TEST(TextTest, ExpandEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\\\\b", "a\\b"},   {"a\\xb", "axb"},   {"end\\", "end"},
      {"\\n", "\r"},        {"\\N\\L", "\r\n"}, {"\\t\\T", "\t\t"},
      {"say \\hhi\\H", "say \"hi\""},            {"plain", "plain"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ExpandEscapes(in), out) << in;
}

TEST(TextTest, FillTemplateReplacesEveryPlaceholderAndExpandsInsertedEscapes) {
  EXPECT_EQ(FillTemplate("%1-%1", {"x"}), "x-x");
  // With ten arguments, %10 picks the tenth, but %11 reads as %1 followed by a literal 1 because
  // there is no eleventh.
  EXPECT_EQ(FillTemplate("%10|%1|%11", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}),
            "ten|1|11");
  // A placeholder past the argument count becomes empty, and a trailing % stays as written.
  EXPECT_EQ(FillTemplate("[%2]%3%", {"a"}), "[]%");
  EXPECT_EQ(FillTemplate("%1", {"a\\tb"}), "a\tb");
  EXPECT_EQ(FillTemplate("%0 %x", {"a"}), "%0 %x");
  // Inserted text is not searched again.
  EXPECT_EQ(FillTemplate("%1", {"%2", "no"}), "%2");
}

TEST(TextTest, FirstCharactersCountsCodePointsNotBytes) {
  // Two code points take three bytes here, because the second character is two bytes long.
  EXPECT_EQ(FirstCharacters("H\xC3\xA4lt", 2), "H\xC3\xA4");
  EXPECT_EQ(FirstCharacters("abc", 5), "abc");
}

TEST(TextTest, Utf8IsCheckedStrictly) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"/home/Dmitri/\xD0\x94\xD0\xBC/stayvo", true},  // Cyrillic
      {"\xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", true},  // up to U+10FFFF
      {"/opt/\xFF\xFE/stayvo", false},  // bytes no UTF-8 text has
      {"/opt/Gr\xFC\xDF" "e", false},   // Latin-1
      {"\xC3", false},                  // cut short
      {"\xC3(", false},                 // no continuation byte
      {"\x80", false},                  // a continuation byte alone
      {"\xC0\xAF", false},              // overlong "/"
      {"\xE0\x80\xAF", false},
      {"\xF0\x80\x80\xAF", false},
      {"\xED\xA0\x80", false},          // a surrogate
      {"\xF4\x90\x80\x80", false},      // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

TEST(NumberTextTest, ReadsTheLeadingNumber) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"12", 12},      {"  7", 7},       {"\t-3", -3},   {"+4", 4},     {"12abc", 12},
      {"abc", 0},      {"", 0},          {"2.5", 2.5},   {"1.2.3", 1.2}, {"-0.5", -0.5},
      {"1e3", 1000},   {"1E-1", 0.1},    {"2e", 2},      {"3e+x", 3},   {".5", 0.5},
      {"5.", 5},       {"0x10", 0},      {"-0", 0},      {"- 1", 0},    {"1 2", 1},
      {"6,5", 6},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(ReadNumber(text), value) << text;
  // Overflow reads as infinity; underflow reads as zero.
  EXPECT_TRUE(std::isinf(ReadNumber("1e999")));
  EXPECT_EQ(ReadNumber("1e-999"), 0.0);
}

TEST(NumberTextTest, RoundsHalvesToEvenAndRefusesWhatDoesNotFit) {
  // Exact halves go to the even neighbour. 2147483648 is refused while -2147483648 fits, because
  // the 32-bit range is one wider below zero.
  const std::vector<std::pair<double, std::optional<std::int32_t>>> cases = {
      {2.5, 2},  {3.5, 4},   {-0.5, 0},         {-1.5, -2},         {16.6, 17},
      {0.4, 0},  {1e99, {}}, {2147483647.0, 2147483647}, {2147483648.0, {}},
      {-2147483648.0, -2147483647 - 1}, {99999999999.0, {}},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(RoundToInt32(value), expected) << value;
  EXPECT_EQ(RoundToInt32(ReadNumber("1e999")), std::nullopt);
}

TEST(VersionTest, VersionTextByFlags) {
  // As pinned: 1 gives the bare version, 0 wraps it in " (V...)", 256 drops the revision, 257
  // combines both, and 2 gives nothing.
  EXPECT_EQ(VersionText(1), "1.0.51");
  EXPECT_EQ(VersionText(0), " (V1.0.51)");
  EXPECT_EQ(VersionText(256), " (V1.0)");
  EXPECT_EQ(VersionText(257), "1.0");
  EXPECT_EQ(VersionText(2), "");
  EXPECT_EQ(VersionText(258), "");
  const std::map<std::uint16_t, std::string> letters = {
      {99, "1.0"}, {100, "1.0a"}, {149, "1.0a"}, {150, "1.0b"}, {250, "1.0b"}, {251, "1.0c"}};
  for (const auto& [revision, text] : letters) {
    EXPECT_EQ(VersionText(257, {1, 0, revision}), text) << revision;
  }
}

TEST(VersionTest, WindowsVersionTextReadsTheRecordByPlatform) {
  EXPECT_EQ(WindowsVersionText(OsVersionRecord{148, 5, 1, 2600, 2}), "5.1.2600");
  // Platform 1 packs major and minor into the build number's high word.
  EXPECT_EQ(WindowsVersionText(OsVersionRecord{148, 9, 9, 0x040A08AE, 1}), "4.10.2222");
  EXPECT_EQ(WindowsVersionText(OsVersionRecord{}), "0.0.0");
  // Only the low byte of major (0x106 gives 6) and minor (0x201 gives 1) and the low word of the
  // build (0x2345 is 9029) are used.
  EXPECT_EQ(WindowsVersionText(OsVersionRecord{148, 0x106, 0x201, 0x12345, 2}), "6.1.9029");
}

TEST(PathsTest, AppDirExePathAndFileExists) {
  testing::EventLog log;
  testing::FakeFiles files(log);
  files.programDirectory = "dir";
  EXPECT_EQ(AppDir(files), "dir" + S);
  files.programDirectory = S;  // a root keeps its single separator
  EXPECT_EQ(AppDir(files), S);
  files.baseName = "Renamed";
  // ExePath reuses AppDir, so the root keeps one separator before the base name and suffix.
  EXPECT_EQ(ExePath(files), S + "Renamed" + kExecutableSuffix);

  files.normalFiles = {"a"};
  EXPECT_TRUE(FileExists(files, "a"));
  EXPECT_FALSE(FileExists(files, "b"));
  EXPECT_FALSE(FileExists(files, ""));
  EXPECT_FALSE(FileExists(files, "bad|path"));  // the search throws; the answer is no
}

TEST(RandomTextTest, CapitalLettersOfTheAskedLengthWithHalfAsManyAsAndZs) {
  RandomGenerator random;
  // A fixed seed makes the counts below repeatable.
  random.Seed(1234.5);
  EXPECT_EQ(RandomText(0, random), "");
  EXPECT_EQ(RandomText(-5, random), "");
  std::map<char, int> counts;
  for (int i = 0; i < 2000; ++i) {
    const std::string text = RandomText(64, random);
    ASSERT_EQ(text.size(), 64u);
    for (char c : text) {
      ASSERT_TRUE(c >= 'A' && c <= 'Z') << c;
      ++counts[c];
    }
  }
  // All 26 letters appear at least once in 128000 draws.
  EXPECT_EQ(counts.size(), 26u);
  // 128000 letters: B..Y expect 5120 each, A and Z 2560.
  EXPECT_NEAR(counts['A'], 2560, 300);
  EXPECT_NEAR(counts['Z'], 2560, 300);
  EXPECT_NEAR(counts['M'], 5120, 400);
}

TEST(RandomTextTest, SeedsFromTheTimeOfDayDiffer) {
  RandomGenerator a, b;
  a.Seed(100.25);
  b.Seed(100.5);
  // Seeds that differ only in their fraction give different texts, so the fractional part feeds
  // the generator.
  EXPECT_NE(RandomText(64, a), RandomText(64, b));
}

}  // namespace
}  // namespace stayvo
