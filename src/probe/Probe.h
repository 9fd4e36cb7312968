#pragma once
#include <string>

#include "probe/Winsock.h"
#include "util/RandomText.h"

namespace stayvo {

inline constexpr int kProbePayloadLength = 64;

// The fixed public host the keep-alive echo goes to.
std::string ProbeHostName();

// One keep-alive probe from start to end; every outcome ends as a text for
// the status sink, nothing is raised.
class Probe {
 public:
  Probe(GenericWinsockModule& winsock, RandomGenerator& random, StatusSink& sink)
      : winsock_(winsock), random_(random), sink_(sink) {}

  void ProbeOnce();

 private:
  GenericWinsockModule& winsock_;
  RandomGenerator& random_;
  StatusSink& sink_;
};

}  // namespace stayvo
