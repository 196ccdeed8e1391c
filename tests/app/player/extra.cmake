# The Windows host-mode tests start the launch probe (tests/platform) in
# place of the programs, and change the install directory's registry value,
# as the platform tests do: never both at once.
if(TARNWOOD_PLATFORM STREQUAL Win32)
  add_dependencies(${program} tarnwood-launch-probe)
  list(APPEND test_properties RESOURCE_LOCK install-registry-value)
endif()
# The real screensaver under Wine on the test's X display: shown, and ended by Escape.
if(TARNWOOD_PLATFORM STREQUAL Win32)
  add_test(NAME Windows.ScreensaverShowsTheSceneAndEscapeEndsIt
           COMMAND ${dir}/SceneUnderWine.sh ${CMAKE_SOURCE_DIR}/scripts/wine.sh ${TARNWOOD_INSTALL_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/scene-under-wine)
  set_tests_properties(Windows.ScreensaverShowsTheSceneAndEscapeEndsIt PROPERTIES
    TIMEOUT 120 RESOURCE_LOCK install-registry-value
    # Its Escape goes to whichever window has the focus: no other test's window may be open.
    RUN_SERIAL TRUE)
endif()
