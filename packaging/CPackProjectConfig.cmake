# Read by cpack. Every date inside the package (archive members and their
# files) is SOURCE_DATE_EPOCH: the last commit's time when the environment
# does not set it, else the changelog's, so that two builds of one commit
# give the same .deb.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_TARNWOOD_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP "${CPACK_TARNWOOD_SOURCE_DIR}/packaging/debian/changelog" epoch "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
