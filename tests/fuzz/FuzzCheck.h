#pragma once
// A failed property ends the run the way libFuzzer expects: a message on
// stderr and an abort, which makes it keep the input as a crash artifact.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

namespace stayvo::fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
  std::abort();
}

// Printable form of a byte string for failure messages.
inline std::string Shown(std::string_view text) {
  std::string shown = "\"";
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      shown += code;
    }
  }
  return shown + "\"";
}

// Up to maxCount strings drawn from the input.
inline std::vector<std::string> ConsumeArguments(FuzzedDataProvider& input, std::size_t maxCount) {
  std::vector<std::string> arguments(input.ConsumeIntegralInRange<std::size_t>(0, maxCount));
  for (auto& argument : arguments) argument = input.ConsumeRandomLengthString(256);
  return arguments;
}

inline void PrintArguments(const char* label, const std::vector<std::string>& arguments) {
  std::fprintf(stderr, "%s:", label);
  for (const auto& argument : arguments) std::fprintf(stderr, " %s", Shown(argument).c_str());
  std::fprintf(stderr, "\n");
}

}  // namespace stayvo::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::stayvo::fuzz::Fail(#condition, __FILE__, __LINE__))
