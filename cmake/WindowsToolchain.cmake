# Cross-builds the Windows (64-bit) programs on Debian with mingw-w64:
#   cmake -S . -B build-windows --toolchain cmake/WindowsToolchain.cmake
# (scripts/build-windows.sh does this). The posix-thread compiler, because
# the win32-thread one lacks std::mutex; the C and C++ runtimes are linked
# statically, so the programs import nothing but Windows' own DLLs. Programs
# and tests built here run on this machine through Wine (scripts/wine.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The programs ship stripped, so their builds carry no debug information
# (scripts/build-windows.sh builds Release): the optimisation of the Linux
# build's RelWithDebInfo, without -g, which costs the cross build time.
set(CMAKE_C_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine.sh)
