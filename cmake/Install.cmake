# Installing the reader (cmake --install, make install) and its Debian package
# (make package). A build that makes no program for this machine, such as the web
# edition's emscripten build, has nothing to install and skips all of it.
if(EMSCRIPTEN OR NOT TARGET quillory)
  return()
endif()

include(GNUInstallDirs)
# For the tests of the install and the package.
set(QUILLORY_INSTALLABLE ON)

# Debian wants the manual, the changelog and any document over 4 kB compressed at the
# highest level and without the file's name and time, so that the same sources give
# the same package.
find_program(QUILLORY_GZIP gzip REQUIRED)
set(quillory_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
set(quillory_readme ${CMAKE_CURRENT_BINARY_DIR}/README.md.gz)
# The Debian changelog's newest entry is for this version, or the package would lie.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog quillory_changelog_top LIMIT_COUNT 1)
if(NOT quillory_changelog_top MATCHES "^quillory \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog's newest entry is not for ${PROJECT_VERSION}: ${quillory_changelog_top}")
endif()
add_custom_command(OUTPUT ${quillory_changelog}
  COMMAND ${QUILLORY_GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog > ${quillory_changelog}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)
add_custom_command(OUTPUT ${quillory_readme}
  COMMAND ${QUILLORY_GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/README.md > ${quillory_readme}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
add_custom_target(compressed_docs ALL DEPENDS ${quillory_changelog} ${quillory_readme})
# What an install needs built (make install builds no tests).
add_custom_target(installable)
add_dependencies(installable quillory compressed_docs)

# The manual names the version and the folder of the sample issues, which depends on
# the prefix given at install time (cmake --install --prefix, the package's /usr): the page
# is filled in as it is installed. The build's own copy, for the manual's tests, names
# the configured prefix.
set(QUILLORY_EXAMPLES ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/examples)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/docs/quillory.1 ${CMAKE_CURRENT_BINARY_DIR}/quillory.1 @ONLY)
install(CODE "
  set(PROJECT_VERSION ${PROJECT_VERSION})
  set(QUILLORY_EXAMPLES \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/examples\")
  set(page ${CMAKE_CURRENT_BINARY_DIR}/installed/quillory.1)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/docs/quillory.1 \${page} @ONLY)
  execute_process(COMMAND ${QUILLORY_GZIP} -9n -c \${page} OUTPUT_FILE \${page}.gz COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\" TYPE FILE FILES \${page}.gz)
")

# The program's relocations resolved at start and then read-only, as Debian builds
# its packages.
target_link_options(quillory PRIVATE LINKER:-z,relro LINKER:-z,now)

# The folders an install makes are 755 whatever the installing user's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS quillory RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) strips as Debian's own tools do: CMake's strip
# leaves the compiler's notes in .comment.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillory\" COMMAND_ERROR_IS_FATAL ANY)
  endif()
")
install(FILES ${quillory_readme} debian/copyright ${quillory_changelog}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB quillory_samples CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/examples/QEX-*.TXT)
install(FILES ${quillory_samples} examples/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
