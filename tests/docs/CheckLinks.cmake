# Checks the links of README.md and docs/*.md below ROOT:
#
#   cmake -DROOT=<folder> -P CheckLinks.cmake
#
# Every relative link and picture ([text](target), ![alt](target), and
# [ref]: target for reference links) must name a
# file or folder that exists, relative to the document that holds it, and a
# target's "#part" must be the anchor of a heading in the document it points
# into (lower case, punctuation dropped, spaces as "-", as Markdown viewers
# make them). Links with a scheme (https:, mailto:) are not followed. Text in
# code, fenced or `inline`, holds no links. Each broken link is printed as
# "<document>: broken link <target> (<why>)"; the script fails when there is any.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<folder> -P CheckLinks.cmake")
endif()

# The document's text without fenced code blocks, and without inline code
# unless `keep_inline_code`, with the characters that CMake's lists treat
# specially replaced: [ ] as { }, ; as ",".
function(links_readable_text file keep_inline_code out)
  file(READ "${file}" text)
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "{" text "${text}")
  string(REPLACE "]" "}" text "${text}")
  string(REGEX REPLACE "```[^`]*```" "" text "${text}")
  if(NOT keep_inline_code)
    string(REGEX REPLACE "`[^`]*`" "" text "${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The anchors of a document's headings; a heading seen before gets -1, -2...
function(links_anchors file out)
  links_readable_text("${file}" TRUE text)
  set(anchors)
  string(REGEX MATCHALL "(^|\n)#+ [^\n]*" headings "${text}")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\n?#+ +" "" heading "${heading}")
    string(STRIP "${heading}" heading)
    string(TOLOWER "${heading}" anchor)
    string(REGEX REPLACE "[^a-z0-9 _-]" "" anchor "${anchor}")
    string(REPLACE " " "-" anchor "${anchor}")
    set(unique "${anchor}")
    set(seen 0)
    while(unique IN_LIST anchors)
      math(EXPR seen "${seen} + 1")
      set(unique "${anchor}-${seen}")
    endwhile()
    list(APPEND anchors "${unique}")
  endforeach()
  set(${out} "${anchors}" PARENT_SCOPE)
endfunction()

file(GLOB documents "${ROOT}/README.md" "${ROOT}/docs/*.md")
list(SORT documents)
if(NOT documents)
  message(FATAL_ERROR "no README.md or docs/*.md below ${ROOT}")
endif()

set(broken 0)
foreach(document IN LISTS documents)
  file(RELATIVE_PATH shown "${ROOT}" "${document}")
  get_filename_component(folder "${document}" DIRECTORY)
  links_readable_text("${document}" FALSE text)
  # Inline links and pictures, then the targets of reference links ([ref]: target).
  string(REGEX MATCHALL "}\\([^)\n]*\\)" links "${text}")
  string(REGEX MATCHALL "(^|\n) *{[^}\n]+}: *[^\n]+" references "${text}")
  foreach(reference IN LISTS references)
    string(REGEX REPLACE "^\n? *{[^}\n]+}: *([^\n]+)$" "}(\\1)" reference "${reference}")
    list(APPEND links "${reference}")
  endforeach()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^}\\((.*)\\)$" "\\1" target "${link}")
    # A title after the target ([text](target "title")) is not part of it.
    string(STRIP "${target}" target)
    if(target MATCHES "^<([^>]*)>")
      set(target "${CMAKE_MATCH_1}")
    elseif(target MATCHES "^([^ ]*) ")
      set(target "${CMAKE_MATCH_1}")
    endif()
    if(target MATCHES "^[A-Za-z][A-Za-z0-9+.-]*:")
      continue()
    endif()
    set(part "")
    set(path "${target}")
    if(target MATCHES "^([^#]*)#(.*)$")
      set(path "${CMAKE_MATCH_1}")
      set(part "${CMAKE_MATCH_2}")
    endif()
    if(path STREQUAL "")
      if(part STREQUAL "")
        message("${shown}: broken link ${target} (empty)")
        math(EXPR broken "${broken} + 1")
        continue()
      endif()
      set(file "${document}")
    else()
      get_filename_component(file "${path}" ABSOLUTE BASE_DIR "${folder}")
      if(NOT EXISTS "${file}")
        message("${shown}: broken link ${target} (no such file)")
        math(EXPR broken "${broken} + 1")
        continue()
      endif()
    endif()
    if(NOT part STREQUAL "")
      if(IS_DIRECTORY "${file}" OR NOT file MATCHES "\\.md$")
        message("${shown}: broken link ${target} (a part of something that is not a document)")
        math(EXPR broken "${broken} + 1")
        continue()
      endif()
      links_anchors("${file}" anchors)
      if(NOT part IN_LIST anchors)
        message("${shown}: broken link ${target} (no heading for #${part})")
        math(EXPR broken "${broken} + 1")
      endif()
    endif()
  endforeach()
endforeach()

if(broken GREATER 0)
  message(FATAL_ERROR "${broken} broken link(s)")
endif()
