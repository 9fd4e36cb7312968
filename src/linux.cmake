# Linux adapters, each beside the subsystem it serves, and the Qt front end.
foreach(dir util/linux probe/linux settings/linux info/linux)
  add_subdirectory(${dir})
endforeach()

if(STAYVO_BUILD_APP)
  add_subdirectory(ui/qt)
  add_subdirectory(app/qt)
endif()
