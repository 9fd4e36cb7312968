#pragma once
#include <cstdint>
#include <random>
#include <string>

namespace stayvo {

// The program's pseudo-random generator: uniform single-precision numbers in
// [0, 1), seeded once at start-up.
class RandomGenerator {
 public:
  void Seed(double secondsSinceMidnight);
  float Next();

 private:
  std::mt19937 engine_{0};
};

// length random capital letters; empty for 0 or a negative count. The
// rounding of r * 25 + 65 makes A and Z half as likely as the others.
std::string RandomText(std::int32_t length, RandomGenerator& random);

}  // namespace stayvo
