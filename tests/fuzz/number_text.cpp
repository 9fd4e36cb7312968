// The number reader: any text reads as a number (never NaN), trailing text
// that cannot continue a number changes nothing, a text that is all number
// reads as the C library reads it, and rounding to a 32-bit integer is
// consistent with the value.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzCheck.h"
#include "util/NumberText.h"

namespace {

using stayvo::fuzz::Shown;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, sign, digits with at most one full stop, an exponent with digits,
// and nothing after it.
bool IsWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = stayvo::ReadNumber(text);
  if (std::isnan(value)) {
    std::fprintf(stderr, "NaN from %s\n", Shown(text).c_str());
    FUZZ_CHECK(!std::isnan(value));
  }

  // 'x' never continues a number; blanks in front are skipped.
  FUZZ_CHECK(SameBits(stayvo::ReadNumber(text + "x"), value));
  FUZZ_CHECK(SameBits(stayvo::ReadNumber(" \t" + text), value));
  if (!text.empty() && text[0] != ' ' && text[0] != '\t' && text[0] != '+' && text[0] != '-') {
    FUZZ_CHECK(stayvo::ReadNumber("-" + text) == -value);
  }

  if (IsWholeNumber(text) && text.find('\0') == std::string::npos) {
    // strtod reads the same grammar (and more); results so small that they
    // are not normal doubles may read as 0.
    const double expected = std::strtod(text.c_str(), nullptr);
    const bool same = value == expected ||
                      (std::fabs(expected) < DBL_MIN && value == 0.0);
    if (!same) {
      std::fprintf(stderr, "%s reads %.17g, strtod %.17g\n", Shown(text).c_str(), value, expected);
      FUZZ_CHECK(same);
    }
  }

  const auto rounded = stayvo::RoundToInt32(value);
  if (rounded) {
    const double distance = std::fabs(static_cast<double>(*rounded) - value);
    FUZZ_CHECK(distance <= 0.5);
    if (distance == 0.5) FUZZ_CHECK(*rounded % 2 == 0);
  } else {
    // Refused only what lies outside the 32-bit range.
    FUZZ_CHECK(!std::isfinite(value) || std::fabs(value) > 2147483647.0);
  }
  if (std::isfinite(value)) {
    const double halfEven = stayvo::RoundHalfEven(value);
    FUZZ_CHECK(halfEven == std::floor(halfEven) && std::fabs(halfEven - value) <= 0.5);
  }
  return 0;
}
