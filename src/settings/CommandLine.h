#pragma once
// Command lines in the form the Run value holds: arguments separated by
// blanks, an argument with blanks, tabs or quotes inside double quotes, a
// quote inside written as \" (backslashes right before a quote doubled), as
// the Windows command-line parser reads them.
#include <string>
#include <string_view>
#include <vector>

namespace stayvo {

std::string QuoteCommandArgument(std::string_view argument);
std::string JoinCommandLine(const std::vector<std::string>& arguments);
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace stayvo
