# The Windows launch tests start a program of their own, built beside them.
if(TARNWOOD_PLATFORM STREQUAL Win32)
  add_executable(tarnwood-launch-probe ${dir}/fixtures/LaunchProbeWin32Main.cpp)
  target_link_libraries(tarnwood-launch-probe PRIVATE tarnwood_platform)
  add_dependencies(${program} tarnwood-launch-probe)
endif()
# They change the install directory's registry value, as the host-mode tests do.
if(TARNWOOD_PLATFORM STREQUAL Win32)
  list(APPEND test_properties RESOURCE_LOCK install-registry-value)
endif()
