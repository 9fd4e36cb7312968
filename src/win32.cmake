# Windows adapters, each beside the subsystem it serves, and the Win32 front
# end. Built with cmake/mingw-i686.cmake (or any Windows compiler).
enable_language(RC)
add_compile_definitions(WINVER=0x0501 _WIN32_WINNT=0x0501 _WIN32_IE=0x0600)

foreach(dir util/win32 ui/win32 probe/win32 settings/win32 tray/win32 info/win32 app/win32)
  add_subdirectory(${dir})
endforeach()
