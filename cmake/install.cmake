# What `make install` and the Debian package put under the prefix:
#   bin/velkor, bin/<pgp name>
#   share/man/man1/velkor.1, share/man/man1/<pgp name>.1
#   share/doc/velkor/README.md, share/doc/velkor/pgp/README{,-messages}.md
# The pgp name is "pgp" unless VELKOR_PGP_NAME names another (e.g.
# velkor-pgp, beside another program called pgp); it is read when installing
# (from the environment, then from this cache entry), so one build installs
# under either name. cmake/uninstall.cmake removes the same files.

set(VELKOR_PGP_NAME "pgp" CACHE STRING
    "The name under which pgp is installed (the environment's VELKOR_PGP_NAME wins)")

# The two programs, first (a pgp name that is no plain file name stops the
# install before anything is written): copied, stripped when asked (--strip,
# the package), and velkor's self-check trailer written anew, since
# stripping drops it.
install(CODE "
  set(VELKOR_PROGRAM \"$<TARGET_FILE:velkor>\")
  set(VELKOR_PGP_PROGRAM \"$<TARGET_FILE:pgp>\")
  set(VELKOR_PGP_PAGE \"${PROJECT_SOURCE_DIR}/man/pgp.1\")
  set(VELKOR_CRC_STAMP \"$<TARGET_FILE:velkor_crc_stamp>\")
  set(VELKOR_STRIP \"${CMAKE_STRIP}\")
  set(VELKOR_CONFIGURED_PGP_NAME \"${VELKOR_PGP_NAME}\")
")
install(SCRIPT cmake/install_programs.cmake)
install(FILES man/velkor.1 DESTINATION share/man/man1)
install(FILES README.md DESTINATION share/doc/velkor)
install(FILES pgp/README.md pgp/README-messages.md DESTINATION share/doc/velkor/pgp)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DPREFIX=${CMAKE_INSTALL_PREFIX}
          -DVELKOR_CONFIGURED_PGP_NAME=${VELKOR_PGP_NAME}
          -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing Velkor from ${CMAKE_INSTALL_PREFIX}"
  VERBATIM)
