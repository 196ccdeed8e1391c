# Builds the Windows installer from the Windows build's install folder:
#   cmake -DPROGRAMS=build-windows/tarnwood -DVERSION=1.1.0 -DOUTPUT=Tarnwood-1.1.0-x64.msi
#         [-DWIXL=/usr/bin/wixl] -P packaging/windows/BuildInstaller.cmake
# The build runs it (Installer.cmake), and so does the installer's test, for
# a package of a higher version that must replace the installed one.
# VERSION is major.minor.patch: Windows Installer compares product versions
# by those three numbers.
cmake_minimum_required(VERSION 3.25)
foreach(required PROGRAMS VERSION OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "BuildInstaller.cmake: -D${required}=... is missing")
  endif()
endforeach()
if(NOT VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "BuildInstaller.cmake: the version ${VERSION} is not major.minor.patch")
endif()
# wixl's upgrade rule knows no inclusive upper bound; "older or the same"
# is "below the next patch version", since versions are whole numbers.
math(EXPR next_patch "${CMAKE_MATCH_3} + 1")
set(next_version "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${next_patch}")
if(NOT DEFINED WIXL)
  find_program(WIXL wixl REQUIRED)
endif()

# The files are the ones the package names (Source="..."), so the size that
# "Add or remove programs" shows follows the package's own list.
set(wxs ${CMAKE_CURRENT_LIST_DIR}/Tarnwood.wxs)
file(STRINGS ${wxs} source_lines REGEX "Source=\"[^\"]+\"")
set(bytes 0)
foreach(line IN LISTS source_lines)
  string(REGEX MATCH "Source=\"([^\"]+)\"" _ "${line}")
  set(file "${PROGRAMS}/${CMAKE_MATCH_1}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "BuildInstaller.cmake: ${file} is missing: build the Windows programs first")
  endif()
  file(SIZE "${file}" size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kib "(${bytes} + 1023) / 1024")

# wixl finds the files named in the package relative to its working folder.
get_filename_component(output "${OUTPUT}" ABSOLUTE)
execute_process(
  COMMAND ${WIXL} --arch x64 -D Version=${VERSION} -D NextVersion=${next_version} -D Size=${kib}
          -o ${output} ${wxs}
  WORKING_DIRECTORY ${PROGRAMS}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  file(REMOVE "${output}")
  message(FATAL_ERROR "wixl could not build ${output}:\n${out}")
endif()
