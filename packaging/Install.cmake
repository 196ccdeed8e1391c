# Install layout, for a prefix such as /usr:
#   <prefix>/lib/tarnwood/                 the install directory: the programs,
#                                          the archives and the preview picture
#   <sysconfdir>/xdg/Velquist/Tarnwood.conf  names that directory ([Settings] Path=)
#   <prefix>/bin/tarnwood, tarnwood-config, tarnwood-pak, tarnwood-snapshot
#                                          links into the install directory
#   <prefix>/libexec/xscreensaver/tarnwood the xscreensaver hack (a link to the player)
#   <prefix>/share/xscreensaver/config/tarnwood.xml  its settings description
#   <prefix>/share/applications/screensavers/tarnwood.desktop  MATE's entry
#   manual pages, the README and docs/ (the documents it links to, the screenshots)
# The links are relative, so a DESTDIR staging tree or a relocated prefix
# keeps working; the programs find their install directory through the
# executable's real path when the configuration file is absent or elsewhere.

set(CMAKE_INSTALL_DOCDIR share/doc/tarnwood CACHE PATH "Documentation directory")
include(GNUInstallDirs)

set(TARNWOOD_PROGRAM_DIR lib/tarnwood)
set(TARNWOOD_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS Tarnwood config tarnwood-pak tarnwood-snapshot
        RUNTIME DESTINATION ${TARNWOOD_PROGRAM_DIR})
install(FILES
          ${TARNWOOD_INSTALL_DIR}/main.pak
          ${TARNWOOD_INSTALL_DIR}/utils.pak
          ${TARNWOOD_INSTALL_DIR}/debug.pak
          ${TARNWOOD_INSTALL_DIR}/clock.pak
          ${TARNWOOD_INSTALL_DIR}/calendar.pak
          ${TARNWOOD_INSTALL_DIR}/preview.ppk
        DESTINATION ${TARNWOOD_PROGRAM_DIR})

# A stripped install (the package's) also drops the compilers' .comment
# notes, as Debian's own strip step does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program Tarnwood config tarnwood-pak tarnwood-snapshot)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARNWOOD_PROGRAM_DIR}/\${program}\")
    endforeach()
  endif()
")

# Relative links, made at configure time and installed as links.
set(TARNWOOD_LINK_DIR ${CMAKE_BINARY_DIR}/packaging/links)
function(tarnwood_install_link link_dir link_name program)
  file(RELATIVE_PATH target /${link_dir} /${TARNWOOD_PROGRAM_DIR}/${program})
  set(staged ${TARNWOOD_LINK_DIR}/${link_dir}/${link_name})
  get_filename_component(staged_dir ${staged} DIRECTORY)
  file(MAKE_DIRECTORY ${staged_dir})
  file(CREATE_LINK ${target} ${staged} SYMBOLIC)
  install(FILES ${staged} DESTINATION ${link_dir})
endfunction()
tarnwood_install_link(${CMAKE_INSTALL_BINDIR} tarnwood Tarnwood)
tarnwood_install_link(${CMAKE_INSTALL_BINDIR} tarnwood-config config)
tarnwood_install_link(${CMAKE_INSTALL_BINDIR} tarnwood-pak tarnwood-pak)
tarnwood_install_link(${CMAKE_INSTALL_BINDIR} tarnwood-snapshot tarnwood-snapshot)
tarnwood_install_link(${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver tarnwood Tarnwood)

# The configuration file names the install directory as it is at install
# time, so it follows `cmake --install --prefix` and the package's prefix.
# The system configuration folder is worked out the way GNUInstallDirs does
# for the final prefix: /etc for /usr, <prefix>/etc otherwise, unless an
# absolute CMAKE_INSTALL_SYSCONFDIR was given.
install(CODE "
  set(sysconfdir \"${CMAKE_INSTALL_SYSCONFDIR}\")
  if(NOT IS_ABSOLUTE \"\${sysconfdir}\")
    if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr/?$\")
      set(sysconfdir \"/\${sysconfdir}\")
    else()
      set(sysconfdir \"\${CMAKE_INSTALL_PREFIX}/\${sysconfdir}\")
    endif()
  endif()
  set(conf \"\$ENV{DESTDIR}\${sysconfdir}/xdg/Velquist/Tarnwood.conf\")
  message(STATUS \"Installing: \${conf}\")
  file(WRITE \"\${conf}\" \"[Settings]\\nPath=\${CMAKE_INSTALL_PREFIX}/${TARNWOOD_PROGRAM_DIR}/\\n\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${conf}\")
")

install(FILES ${TARNWOOD_PACKAGING_DIR}/tarnwood.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/xscreensaver/config)
# MATE's screensaver lists the entries of applications/screensavers/ under
# the id screensavers-tarnwood, but runs only programs inside its own known
# folders, /usr/libexec/xscreensaver among them: the entry names the hack
# there whatever the prefix, and TryExec hides it where that is missing.
install(FILES ${TARNWOOD_PACKAGING_DIR}/tarnwood.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications/screensavers)

# Manual pages, compressed as Debian keeps them.
set(TARNWOOD_MAN_PAGES tarnwood.6 tarnwood-config.1 tarnwood-pak.1 tarnwood-snapshot.1)
set(compressed_pages)
foreach(page IN LISTS TARNWOOD_MAN_PAGES)
  set(out ${CMAKE_BINARY_DIR}/packaging/man/${page}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
    COMMAND gzip -9 -n -c ${TARNWOOD_PACKAGING_DIR}/man/${page} > ${out}
    DEPENDS ${TARNWOOD_PACKAGING_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND compressed_pages ${out})
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(tarnwood_man_pages ALL DEPENDS ${compressed_pages})

# The licence as Debian reads it, and the changelog, compressed as Debian
# keeps it (-n: no name or time in the gzip header, so the package is
# reproducible).
set(TARNWOOD_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${TARNWOOD_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/debian/changelog > ${TARNWOOD_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(tarnwood_changelog ALL DEPENDS ${TARNWOOD_CHANGELOG})
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${TARNWOOD_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.png" PATTERN "*.md")
