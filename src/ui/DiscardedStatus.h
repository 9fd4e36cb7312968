#pragma once
#include <string>

#include "probe/NetworkPort.h"

namespace stayvo {

// No window, file or log shows a probe's outcome: its texts go nowhere.
class DiscardedStatus : public StatusSink {
 public:
  void StatusOut(const std::string&) override {}
};

}  // namespace stayvo
