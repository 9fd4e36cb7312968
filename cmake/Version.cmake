# The one version, from project(VERSION), into every file that carries it:
#   generated/util/Version.h   the program's own numbers
#   generated/Version.rc       the Windows version block: "1.00.0051", 1,0,0,51
#   generated/Stayvo.manifest  the assembly version 1.0.0.51
# Windows' version texts write the minor number with two digits and the
# patch number with four.
function(stayvo_pad_number number width out)
  string(LENGTH "${number}" length)
  set(padded "${number}")
  if(length LESS width)
    math(EXPR missing "${width} - ${length}")
    string(REPEAT "0" ${missing} zeros)
    set(padded "${zeros}${number}")
  endif()
  set(${out} "${padded}" PARENT_SCOPE)
endfunction()

stayvo_pad_number(${PROJECT_VERSION_MINOR} 2 stayvo_minor_text)
stayvo_pad_number(${PROJECT_VERSION_PATCH} 4 stayvo_patch_text)
set(STAYVO_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${stayvo_minor_text}.${stayvo_patch_text}")
set(STAYVO_FILE_VERSION "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,${PROJECT_VERSION_PATCH}")
set(STAYVO_MANIFEST_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.${PROJECT_VERSION_PATCH}")

set(STAYVO_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/src/util/Version.h.in ${STAYVO_GENERATED_DIR}/util/Version.h @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/src/app/win32/Version.rc.in ${STAYVO_GENERATED_DIR}/Version.rc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/src/app/win32/Stayvo.manifest.in
               ${STAYVO_GENERATED_DIR}/Stayvo.manifest @ONLY)
