# The config tests run the installed config program.
add_dependencies(test_tools_config config)
if(TARNWOOD_PLATFORM STREQUAL Win32)
  # They show the settings dialog in this process too, from its template.
  target_link_libraries(test_tools_config PRIVATE tarnwood_settings_dialog_resources)
  # They and the dialog's keyboard test change this Wine prefix's settings
  # files (each puts back what was there): never both at once.
  list(APPEND test_properties RESOURCE_LOCK wine-settings-files)
  # config.exe as Screen Saver Settings starts it, on the test's X display:
  # keys typed into its dialog change the settings file, Escape writes
  # nothing, and a settings file that cannot be read is shown and kept.
  add_test(NAME Windows.SettingsDialogTakesTheKeyboard
           COMMAND ${dir}/DialogUnderWine.sh ${CMAKE_SOURCE_DIR}/scripts/wine.sh ${TARNWOOD_INSTALL_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/dialog-under-wine)
  set_tests_properties(Windows.SettingsDialogTakesTheKeyboard PROPERTIES
    TIMEOUT 180 RESOURCE_LOCK wine-settings-files
    # Its keys go to whichever window has the focus: no other test's window may be open.
    RUN_SERIAL TRUE)
endif()
