#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace stayvo {

// Reads a number from the start of a text: leading blanks, an optional sign,
// digits with at most one full stop, an optional exponent; stops at the
// first character that cannot continue it. No number reads as 0. A number
// beyond the range of a double reads as an infinity.
double ReadNumber(std::string_view text);

// Nearest integer, halves to the even neighbour. Nothing when the result does
// not fit a signed 32-bit integer (or the input is not finite).
std::optional<std::int32_t> RoundToInt32(double value);

// Halves to the even neighbour.
double RoundHalfEven(double value);

}  // namespace stayvo
