# Install rules and CPack settings for the packages users install:
#   Linux:   a .deb (cpack -G DEB): the program folder /usr/lib/stayvo with the
#            echo helper and the help pages (the postinst gives the helper
#            cap_net_raw+p), /usr/bin/stayvo, menu entry, icons, AppStream data,
#            man page, copyright and changelog.
#   Windows: an NSIS installer and a portable zip (cpack -G "NSIS;ZIP"), each
#            with Stayvo.exe and hilfe\ side by side.
# scripts/package runs cpack and collects the files in build/packages.
set(CPACK_PACKAGE_NAME "Stayvo")
set(CPACK_PACKAGE_VENDOR "Stayvo-Team")
set(CPACK_PACKAGE_CONTACT "Stayvo-Team <team@quorva.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray utility that keeps an idle internet connection alive")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.quorva.example/")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# Per-generator file names (NSIS and ZIP share one build).
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/PackageNames.cmake")

# The same sources give the same packages: before cpack packs the staged
# files, their folders get fixed permissions instead of the umask's, and all
# of them the time SOURCE_DATE_EPOCH (the .deb's tar and the zip store it).
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/PackageStaging.cmake")

set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")
set(made_dir "${PROJECT_BINARY_DIR}/packaging")

if(WIN32)
  # Stayvo.exe is linked stripped; cpack does not strip it again, which would
  # stamp the time of packaging into its header: the packages carry the very
  # file the build made.
  install(TARGETS Stayvo RUNTIME DESTINATION .)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/hilfe" DESTINATION .)

  set(CPACK_GENERATOR "NSIS;ZIP")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Stayvo")
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Stayvo")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
  set(CPACK_NSIS_PACKAGE_NAME "Stayvo")
  set(CPACK_NSIS_DISPLAY_NAME "Stayvo ${PROJECT_VERSION}")
  set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/resources/stayvo.ico")
  set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/resources/stayvo.ico")
  set(CPACK_NSIS_INSTALLED_ICON_NAME "Stayvo.exe")
  set(CPACK_NSIS_URL_INFO_ABOUT "${CPACK_PACKAGE_HOMEPAGE_URL}")
  set(CPACK_NSIS_CONTACT "team@quorva.example")
  set(CPACK_NSIS_MODIFY_PATH OFF)
  # The installer stores no file times: besides the staged files it packs
  # a page description cpack writes at the time of packaging.
  set(CPACK_NSIS_DEFINES "  SetDateSave off")
  # An update installs over the old files: an uninstall first would take the
  # settings file an admin put beside the program.
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)
  # The Start-menu entry: Stayvo.exe lies at the top of the program folder.
  set(CPACK_PACKAGE_EXECUTABLES "Stayvo;Stayvo")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
  # The autostart value the program wrote for the user who uninstalls it, and
  # the settings file beside the program, so that the folder goes too.
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
      "DeleteRegValue HKCU 'Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run' 'Stayvo'\n"
      "  Delete '$INSTDIR\\\\Stayvo.ini'")
  string(JOIN "" CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS ${CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS})
else()
  # The echo helper beside the program, where the program looks for it.
  install(TARGETS stayvo stayvo-echo RUNTIME DESTINATION lib/stayvo)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/hilfe" DESTINATION lib/stayvo)
  # /usr/bin/stayvo points into the program folder, where the program finds
  # its help pages.
  file(MAKE_DIRECTORY "${made_dir}")
  file(CREATE_LINK ../lib/stayvo/stayvo "${made_dir}/stayvo" SYMBOLIC)
  install(FILES "${made_dir}/stayvo" DESTINATION bin)

  install(FILES "${packaging_dir}/linux/example.quorva.Stayvo.desktop" DESTINATION share/applications)
  configure_file("${packaging_dir}/linux/example.quorva.Stayvo.metainfo.xml.in"
                 "${made_dir}/example.quorva.Stayvo.metainfo.xml" @ONLY)
  install(FILES "${made_dir}/example.quorva.Stayvo.metainfo.xml" DESTINATION share/metainfo)
  foreach(size 16 32 48 64 128)
    if(size EQUAL 16)
      set(icon "${PROJECT_SOURCE_DIR}/resources/traffic-green-16.png")
    elseif(size EQUAL 32)
      set(icon "${PROJECT_SOURCE_DIR}/resources/traffic-green.png")
    else()
      set(icon "${PROJECT_SOURCE_DIR}/resources/stayvo-${size}.png")
    endif()
    install(FILES "${icon}" DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME stayvo.png)
  endforeach()

  # Debian wants the man page and the changelog compressed, without a time
  # stamp in the gzip header.
  foreach(page stayvo.1 changelog)
    configure_file("${packaging_dir}/linux/${page}.in" "${made_dir}/${page}" @ONLY)
    execute_process(COMMAND gzip -9nf "${made_dir}/${page}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  install(FILES "${made_dir}/stayvo.1.gz" DESTINATION share/man/man1)
  install(FILES "${made_dir}/changelog.gz" "${packaging_dir}/linux/copyright"
          DESTINATION share/doc/stayvo)

  set(CPACK_STRIP_FILES TRUE)
  set(CPACK_GENERATOR "DEB")
  set(CPACK_DEBIAN_PACKAGE_NAME "stayvo")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION "net")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # setcap, for the postinst that gives the echo helper its capability.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, libcap2-bin")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${packaging_dir}/linux/postinst")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
  set(CPACK_PACKAGE_DESCRIPTION
      "Stayvo keeps an internet connection from being dropped for inactivity. It\n"
      "lives in the system tray. While auto-ping is on it sends one ICMP echo\n"
      "request to a fixed host at the interval chosen, from every second to every\n"
      "30 minutes. A left click on the tray icon switches auto-ping on or off, a\n"
      "right click opens the options window. The interface is German.")
  string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
endif()

include(CPack)
