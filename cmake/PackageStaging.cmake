# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged files before it packs
# them. The folders cmake makes on the way follow the umask: they all get
# rwxr-xr-x (the files' modes come from the install rules). With
# SOURCE_DATE_EPOCH set, every file, folder and link gets it as its time, so
# the packages carry neither the time of the build nor that of the checkout.
execute_process(
  COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -type d -exec chmod 755 {} +
  COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -depth -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
    COMMAND_ERROR_IS_FATAL ANY)
endif()

# The installer packs and the uninstaller deletes the files in the order
# cpack found them, which is the file system's: name them in sorted order
# instead.
if(CPACK_GENERATOR STREQUAL "NSIS")
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
       "${CPACK_TEMPORARY_DIRECTORY}/*")
  list(SORT entries)
  set(install "")
  set(delete_files "")
  set(delete_folders "")
  foreach(entry IN LISTS entries)
    string(REPLACE "/" "\\" windows_path "${entry}")
    if(IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/${entry}")
      string(APPEND install "  CreateDirectory \"$INSTDIR\\${windows_path}\"\n")
      string(PREPEND delete_folders "  RMDir \"$INSTDIR\\${windows_path}\"\n")
    else()
      get_filename_component(folder "${windows_path}" DIRECTORY)
      if(folder STREQUAL "")
        string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
      else()
        string(APPEND install "  SetOutPath \"$INSTDIR\\${folder}\"\n")
      endif()
      string(APPEND install "  File \"\${INST_DIR}\\${windows_path}\"\n")
      string(APPEND delete_files "  Delete \"$INSTDIR\\${windows_path}\"\n")
    endif()
  endforeach()
  string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
  set(CPACK_NSIS_FULL_INSTALL "${install}")
  set(CPACK_NSIS_DELETE_FILES "${delete_files}")
  set(CPACK_NSIS_DELETE_DIRECTORIES "${delete_folders}")
endif()
