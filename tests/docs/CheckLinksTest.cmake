# Runs the link check on the fixture documents beside this file and holds it
# to what it must report: every link marked "broken" there, with its reason,
# and none marked "good".
#
#   cmake -DCHECKER=<CheckLinks.cmake> -P CheckLinksTest.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/fixtures -P ${CHECKER}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE ";" "," printed "${out}${err}")
string(REGEX MATCHALL "[^\n]*: broken link [^\n]*" reports "${printed}")
list(SORT reports)

set(expected
  "README.md: broken link #no-such-heading (no heading for #no-such-heading)"
  "README.md: broken link docs/guide.md#Twice (no heading for #Twice)"
  "README.md: broken link docs/guide.md#no-such-part (no heading for #no-such-part)"
  "README.md: broken link docs/missing-file.md (no such file)"
  "README.md: broken link docs/missing-picture.png (no such file)"
  "README.md: broken link docs/missing-reference.md (no such file)"
  "README.md: broken link docs/picture.png#part (a part of something that is not a document)"
  "docs/guide.md: broken link ../docs/guide.md#a-fixture-for-the-link-check (no heading for #a-fixture-for-the-link-check)"
  "docs/guide.md: broken link ../missing-up.md (no such file)")

if(status EQUAL 0 OR NOT reports STREQUAL expected)
  list(JOIN expected "\n" expected_text)
  message(FATAL_ERROR "the link check must fail with exactly these reports:\n${expected_text}\n"
                      "--- it exited with ${status} and printed:\n${printed}---")
endif()
