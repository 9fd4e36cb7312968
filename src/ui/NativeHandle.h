#pragma once
#include <cstdint>

namespace stayvo {

// A window, icon or window procedure of the toolkit, as the core passes it
// on: an HWND or HICON on Windows, a number the Qt views hand out on Linux.
using NativeHandle = std::uintptr_t;

}  // namespace stayvo
