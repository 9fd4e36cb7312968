#pragma once
// A caller broke a function's contract: a mistake in the program, never in
// its surroundings. The program carries on in the safe way the function
// names; the test programs install a handler that fails the test.

namespace stayvo {

using ContractHandler = void (*)(const char* what);

// Returns the handler it replaces. None: broken contracts pass silently.
ContractHandler SetContractHandler(ContractHandler handler);
void ContractBroken(const char* what);

}  // namespace stayvo
