#pragma once
// <windows.h> for the adapters, without the macros that would rename the
// core's port methods (DeleteFile, CallWindowProc) behind their back.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef DeleteFile
#undef CallWindowProc
