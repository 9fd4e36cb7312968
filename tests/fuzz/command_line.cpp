// Command lines as the Run value holds them: joining arguments and splitting
// the line again gives back exactly the arguments.
#include <cstdint>

#include "FuzzCheck.h"
#include "settings/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::vector<std::string> arguments = stayvo::fuzz::ConsumeArguments(input, 8);

  const std::string line = stayvo::JoinCommandLine(arguments);
  const std::vector<std::string> split = stayvo::SplitCommandLine(line);
  if (split != arguments) {
    stayvo::fuzz::PrintArguments("arguments", arguments);
    std::fprintf(stderr, "line: %s\n", stayvo::fuzz::Shown(line).c_str());
    stayvo::fuzz::PrintArguments("split", split);
    FUZZ_CHECK(split == arguments);
  }

  // Splitting any text at all ends, and joining its pieces reads the same.
  const std::string text = input.ConsumeRemainingBytesAsString();
  const auto pieces = stayvo::SplitCommandLine(text);
  FUZZ_CHECK(stayvo::SplitCommandLine(stayvo::JoinCommandLine(pieces)) == pieces);
  return 0;
}
