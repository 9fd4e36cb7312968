#include <gtest/gtest.h>

#include "settings/linux/DesktopEntry.h"

namespace stayvo {
namespace {

using Arguments = std::vector<std::string>;

// The exact Exec text for each argument list: first the quoting of the
// command line, then the string escapes over the whole value. A literal
// backslash inside quotes is four backslashes in the file, a dollar sign \\$.
TEST(DesktopEntryTest, ExecValueEscapesInTwoLayers) {
  struct Case {
    Arguments arguments;
    std::string exec;
  };
  const Case cases[] = {
      {{"/usr/bin/stayvo", "/AUTOSTART"}, "/usr/bin/stayvo /AUTOSTART"},
      {{"/opt/My Tools/stayvo", "/AUTOSTART"}, R"("/opt/My Tools/stayvo" /AUTOSTART)"},
      {{"/opt/a$b"}, R"("/opt/a\\$b")"},
      {{"/opt/a`id`"}, R"("/opt/a\\`id\\`")"},
      {{"/opt/say \"hi\""}, R"("/opt/say \\"hi\\"")"},
      {{"/opt/back\\slash"}, R"("/opt/back\\\\slash")"},
      {{"/opt/new\nline"}, R"("/opt/new\nline")"},
      {{"/opt/tab\there"}, R"("/opt/tab\there")"},
      {{"/opt/50%"}, "/opt/50%%"},
      {{"/opt/50% off"}, R"("/opt/50%% off")"},
      {{"/opt/it's"}, R"("/opt/it's")"},
      {{"/opt/a;b|c&d<e>f"}, R"("/opt/a;b|c&d<e>f")"},
      {{"~/x", "#1", "(y)", "*?"}, R"x("~/x" "#1" "(y)" "*?")x"},
      {{"/home/jörg/stayvo"}, "/home/jörg/stayvo"},
      {{"/x", ""}, R"(/x "")"},
  };
  for (const auto& c : cases) {
    const auto exec = ExecFromArguments(c.arguments);
    ASSERT_TRUE(exec) << c.exec;
    EXPECT_EQ(*exec, c.exec);
    EXPECT_EQ(ArgumentsFromExec(*exec), c.arguments) << c.exec;
  }
}

TEST(DesktopEntryTest, ControlCharactersAndNonUtf8CannotBeWritten) {
  EXPECT_FALSE(ExecFromArguments({"/opt/bell\a"}));
  EXPECT_FALSE(ExecFromArguments({"/opt/x", std::string("nul\0", 4)}));
  EXPECT_FALSE(ExecFromArguments({"/opt/del\x7F"}));
  EXPECT_FALSE(ExecFromArguments({"/opt/\xFF\xFE/stayvo", "/AUTOSTART"}));  // not UTF-8
  EXPECT_TRUE(ExecFromArguments({"/home/\xD0\x94/stayvo", "/AUTOSTART"}));
}

// Entries written by others, by hand or by older versions.
TEST(DesktopEntryTest, ForeignExecLinesStillGiveTheirWords) {
  struct Case {
    std::string exec;
    Arguments arguments;
  };
  const Case cases[] = {
      {"/opt/Stayvo Dir/stayvo /AUTOSTART", {"/opt/Stayvo", "Dir/stayvo", "/AUTOSTART"}},
      {R"("/opt/a\$b")", {"/opt/a$b"}},  // quoting without the string layer
      {R"(firefox %u)", {"firefox"}},    // a field code alone vanishes
      {R"(app --file=%f --x)", {"app", "--file=", "--x"}},
      {R"("/opt/unterminated)", {"/opt/unterminated"}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"("\s/x")", {" /x"}},  // \s is a blank of the string layer
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ArgumentsFromExec(c.exec), c.arguments) << c.exec;
}

TEST(DesktopEntryTest, ReadsOnlyTheDesktopEntryGroup) {
  const auto keys = ParseDesktopEntry(
      "\xEF\xBB\xBF# comment\r\n[Desktop Entry]\r\nType = Application\r\nExec=  a b\r\n"
      "Exec=second\r\n\r\n[Desktop Action x]\r\nHidden=true\r\n");
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->at("Type"), "Application");
  EXPECT_EQ(keys->at("Exec"), "a b");
  EXPECT_EQ(keys->count("Hidden"), 0u);
  EXPECT_FALSE(ParseDesktopEntry("[Other]\nExec=x\n"));
  EXPECT_FALSE(ParseDesktopEntry("Exec=x\n"));
}

}  // namespace
}  // namespace stayvo
