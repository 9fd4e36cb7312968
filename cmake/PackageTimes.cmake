# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged files before it packs
# them: every file, folder and link gets the time SOURCE_DATE_EPOCH, so the
# packages carry neither the time of the build nor that of the checkout.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
execute_process(
  COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -depth -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
  COMMAND_ERROR_IS_FATAL ANY)
