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
