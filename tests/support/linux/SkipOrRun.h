#pragma once
// The main() of a test that needs what a machine may lack (root, namespaces,
// a mount, an ICMP socket): it says what is missing and exits 77, which
// ctest counts as skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace stayvo::testing {

inline constexpr int kSkippedExitCode = 77;

// missing() names what is not there, or is empty. Run with innerEnv set,
// the binary is the inner half of a test (see Namespace.h): it runs as
// asked. Otherwise the Inner.* halves stay out of a run that selects all.
inline int SkipOrRunAllTests(int argc, char** argv, const std::function<std::string()>& missing,
                             const char* innerEnv = nullptr) {
  ::testing::InitGoogleTest(&argc, argv);
  if (innerEnv != nullptr && std::getenv(innerEnv) != nullptr) return RUN_ALL_TESTS();
  const std::string lacking = missing();
  if (!lacking.empty()) {
    std::printf("SKIPPED: %s.\n", lacking.c_str());
    return kSkippedExitCode;
  }
  if (innerEnv != nullptr && GTEST_FLAG_GET(filter) == "*") GTEST_FLAG_SET(filter, "-Inner.*");
  return RUN_ALL_TESTS();
}

}  // namespace stayvo::testing
