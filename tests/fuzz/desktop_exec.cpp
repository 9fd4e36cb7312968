// The Exec line of an autostart entry: quoting arguments and parsing the
// line again gives back exactly the arguments, also after the line went
// through a whole desktop entry file; the line never breaks the file.
#include <cstdint>

#include "FuzzCheck.h"
#include "settings/linux/DesktopEntry.h"
#include "util/Utf8.h"

namespace {

// UTF-8 without control characters other than tab and the line ends.
bool Representable(const std::vector<std::string>& arguments) {
  for (const auto& argument : arguments) {
    if (!stayvo::IsValidUtf8(argument)) return false;
    for (const unsigned char c : argument) {
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::vector<std::string> arguments = stayvo::fuzz::ConsumeArguments(input, 6);

  const auto exec = stayvo::ExecFromArguments(arguments);
  FUZZ_CHECK(exec.has_value() == Representable(arguments));
  if (exec) {
    // One line, no control characters: the file stays well formed.
    for (const unsigned char c : *exec) FUZZ_CHECK(c >= 0x20 && c != 0x7F);

    const auto parsed = stayvo::ArgumentsFromExec(*exec);
    if (parsed != arguments) {
      stayvo::fuzz::PrintArguments("arguments", arguments);
      std::fprintf(stderr, "Exec=%s\n", stayvo::fuzz::Shown(*exec).c_str());
      stayvo::fuzz::PrintArguments("parsed", parsed);
      FUZZ_CHECK(parsed == arguments);
    }

    const std::string file = stayvo::AutostartEntryText("Stayvo", *exec, "stayvo");
    const auto keys = stayvo::ParseDesktopEntry(file);
    FUZZ_CHECK(keys && keys->count("Exec") && keys->at("Exec") == *exec);
  }

  // Any text at all parses without harm, as a line and as a file.
  const std::string text = input.ConsumeRemainingBytesAsString();
  (void)stayvo::ArgumentsFromExec(text);
  (void)stayvo::ParseDesktopEntry(text);
  FUZZ_CHECK(stayvo::UnescapeDesktopString(stayvo::EscapeDesktopString(text)) == text);
  return 0;
}
