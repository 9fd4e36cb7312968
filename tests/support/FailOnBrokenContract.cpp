// Compiled into every test program: a broken contract stops the test program
// as a failed assertion does, where the program would carry on quietly.
#include <cstdio>
#include <cstdlib>

#include "util/Contract.h"

namespace {

const bool installed = [] {
  stayvo::SetContractHandler([](const char* what) {
    std::fprintf(stderr, "broken contract: %s\n", what);
    std::abort();
  });
  return true;
}();

}  // namespace
