# The preview picture test makes the picture again as the build does, with
# assets/MakePreview.cmake run by cmake.
target_compile_definitions(test_tools_tarnwood_snapshot PRIVATE TARNWOOD_CMAKE_COMMAND="${CMAKE_COMMAND}")
