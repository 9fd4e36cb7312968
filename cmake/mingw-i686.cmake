# Cross build for 32-bit Windows with MinGW-w64 (Debian's i686 packages).
# The POSIX-threads compilers are used: GoogleTest needs std::mutex, which the
# win32-threads variant lacks. Everything is linked statically, so the
# programs need no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(STAYVO_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${STAYVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STAYVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${STAYVO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${STAYVO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, through a wrapper that adds a time limit.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
