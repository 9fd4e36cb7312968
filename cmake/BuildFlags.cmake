# Flags that make the same sources give the same bytes, and Debian's
# hardening for the Linux release build. The build outputs must not depend on
# the environment: the test and package runs share one build folder, and
# ninja rebuilds nothing when only the environment changed.
#
# The source and build folders are mapped out of the objects (__FILE__, debug
# information), so a build in another folder gives the same bytes. The last
# matching map wins, and the build folder usually lies inside the source
# folder: its map comes last.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
endif()

# MinGW's linker writes the time of the link into the PE header, or
# SOURCE_DATE_EPOCH when set: zero instead, for every build.
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# Debian's hardening flags (stack protector, _FORTIFY_SOURCE, format checks,
# relro, bind-now) for Linux release builds, as dpkg-buildflags gives them
# with hardening=+all. The project keeps its own optimisation (dpkg's -g -O2
# are stripped) and its own prefix maps (dpkg's map only the folder it runs
# in). A clean environment keeps a caller's DEB_* variables out.
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  find_program(STAYVO_DPKG_BUILDFLAGS dpkg-buildflags)
  if(STAYVO_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND env -i "PATH=$ENV{PATH}"
                "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                "DEB_${kind}_MAINT_STRIP=-g -O2"
                ${STAYVO_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(stayvo_hardening_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    set(compile_flags ${stayvo_hardening_CPPFLAGS} ${stayvo_hardening_CXXFLAGS})
    add_compile_options("$<$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:C,CXX>>:${compile_flags}>")
    add_link_options("$<$<CONFIG:Release>:${stayvo_hardening_LDFLAGS}>")
  endif()
endif()
