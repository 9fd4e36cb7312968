// Prints the probe host's name, so that the test scripts map the very name
// the program asks for in their namespaces' hosts files.
#include <cstdio>

#include "probe/Probe.h"

int main() {
  std::printf("%s\n", stayvo::ProbeHostName().c_str());
  return 0;
}
