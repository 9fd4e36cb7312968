# Puts the help pages beside the program, when there are any.
if(EXISTS "${SOURCE}")
  file(REMOVE_RECURSE "${DESTINATION}")
  file(COPY "${SOURCE}/" DESTINATION "${DESTINATION}")
endif()
