# Puts the help pages beside the program.
if(NOT EXISTS "${SOURCE}")
  message(FATAL_ERROR "The help pages are missing: ${SOURCE}")
endif()
file(REMOVE_RECURSE "${DESTINATION}")
file(COPY "${SOURCE}/" DESTINATION "${DESTINATION}")
