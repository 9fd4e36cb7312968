#pragma once
// The frame both windows of the program share: fixed, with a caption and a
// close box, and a dialog manager that tabs through the controls.
#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

inline constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
inline constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

}  // namespace stayvo::win32
