# Linux adapters, each beside the subsystem it serves, and the Qt front end.
foreach(dir util/linux probe/linux settings/linux info/linux)
  add_subdirectory(${dir})
endforeach()

if(STAYVO_BUILD_APP)
  foreach(dir ui/qt tray/x11 tray/qt info/qt app/qt)
    add_subdirectory(${dir})
  endforeach()
endif()
