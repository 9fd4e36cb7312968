# Windows adapters, each beside the subsystem it serves, and the Win32 front
# end. Built with cmake/mingw-i686.cmake (or any Windows compiler).
enable_language(RC)
# The oldest Windows supported is Vista (6.0): the first with a 64-bit tick
# count. The manifest, the exe's header (src/app/win32) and
# tests/win32/check_exe.py say the same.
add_compile_definitions(WINVER=0x0600 _WIN32_WINNT=0x0600 _WIN32_IE=0x0600)

foreach(dir util/win32 ui/win32 probe/win32 settings/win32 tray/win32 info/win32 app/win32)
  add_subdirectory(${dir})
endforeach()
