# The Windows host-mode tests start the launch probe (tests/platform) in
# place of the programs, and change the install directory's registry value,
# as the platform tests do: never both at once.
if(TARNWOOD_PLATFORM STREQUAL Win32)
  add_dependencies(${program} tarnwood-launch-probe)
  list(APPEND test_properties RESOURCE_LOCK install-registry-value)
endif()
