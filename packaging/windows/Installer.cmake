# The Windows installer, build-windows/Tarnwood-<version>-x64.msi: a 64-bit
# Windows Installer package of the player, the screensaver, config.exe, the
# archives and the preview picture (packaging/windows/Tarnwood.wxs), built
# with wixl (Debian's package wixl). Part of the default build: it takes
# about a second.
find_program(WIXL wixl)
if(NOT WIXL)
  message(WARNING "wixl (Debian package wixl) not found: the Windows build makes no installer")
  return()
endif()

set(TARNWOOD_INSTALLER ${CMAKE_BINARY_DIR}/Tarnwood-${PROJECT_VERSION}-x64.msi)
set(installed_content main.pak utils.pak debug.pak clock.pak calendar.pak preview.ppk)
list(TRANSFORM installed_content PREPEND ${TARNWOOD_INSTALL_DIR}/)
add_custom_command(
  OUTPUT ${TARNWOOD_INSTALLER}
  COMMAND ${CMAKE_COMMAND} -DPROGRAMS=${TARNWOOD_INSTALL_DIR} -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${TARNWOOD_INSTALLER} -DWIXL=${WIXL} -P ${CMAKE_CURRENT_LIST_DIR}/BuildInstaller.cmake
  DEPENDS Tarnwood config ${installed_content} ${CMAKE_CURRENT_LIST_DIR}/Tarnwood.wxs
          ${CMAKE_CURRENT_LIST_DIR}/BuildInstaller.cmake
  COMMENT "Building the Windows installer ${TARNWOOD_INSTALLER}"
  VERBATIM)
add_custom_target(tarnwood_installer ALL DEPENDS ${TARNWOOD_INSTALLER})

# The whole path under Wine: install, the screensaver from the system folder,
# an upgrade that keeps the settings, uninstall. It changes the install
# directory's registry value and opens the scene's window, as the host-mode
# tests do: it runs alone.
if(TARNWOOD_TESTS)
  add_test(NAME Windows.InstallerInstallsUpgradesAndUninstalls
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/InstallerUnderWine.sh ${CMAKE_SOURCE_DIR}/scripts/wine.sh
                   ${CMAKE_COMMAND} ${TARNWOOD_INSTALL_DIR} ${TARNWOOD_INSTALLER} ${PROJECT_VERSION}
                   ${CMAKE_SOURCE_DIR}/tests/app/player/SceneUnderWine.sh
                   ${CMAKE_BINARY_DIR}/installer-under-wine)
  set_tests_properties(Windows.InstallerInstallsUpgradesAndUninstalls PROPERTIES
    TIMEOUT 300 RESOURCE_LOCK install-registry-value RUN_SERIAL TRUE)
endif()
