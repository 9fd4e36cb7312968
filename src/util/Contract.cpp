/*
 * Holds one process-wide contract handler in an atomic; with none installed, ContractBroken does
 * nothing.
 */
#include "util/Contract.h"

#include <atomic>

namespace stayvo {

namespace {
std::atomic<ContractHandler> handler{nullptr};
}

ContractHandler SetContractHandler(ContractHandler next) { return handler.exchange(next); }

void ContractBroken(const char* what) {
  if (const ContractHandler current = handler.load()) current(what);
}

}  // namespace stayvo
