#include "util/RandomText.h"

#include <cmath>

#include "util/NumberText.h"

namespace stayvo {

void RandomGenerator::Seed(double secondsSinceMidnight) {
  // Keep the fraction: two starts within the same second still differ.
  engine_.seed(static_cast<std::uint32_t>(std::llround(secondsSinceMidnight * 1000.0)));
}

float RandomGenerator::Next() {
  // 24 random bits give every float step in [0, 1) and never 1 itself.
  return static_cast<float>(engine_() >> 8) / 16777216.0f;
}

std::string RandomText(std::int32_t length, RandomGenerator& random) {
  std::string text;
  for (std::int32_t i = 1; i <= length; ++i) {
    const float x = random.Next() * 25.0f + 65.0f;
    text += static_cast<char>(RoundHalfEven(x));
  }
  return text;
}

}  // namespace stayvo
