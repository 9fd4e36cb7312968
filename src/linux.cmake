# Linux adapters, each beside the subsystem it serves, and the Qt front end.
foreach(dir util/linux probe/linux settings/linux info/linux)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endforeach()

if(STAYVO_BUILD_APP AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/app/qt/CMakeLists.txt)
  add_subdirectory(ui/qt)
  add_subdirectory(app/qt)
endif()
