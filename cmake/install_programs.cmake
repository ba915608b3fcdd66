# Install step (run by cmake --install and by CPack): velkor and pgp into
# bin/, pgp's manual page under pgp's name, stripped when CMAKE_INSTALL_DO_STRIP
# is set, and velkor's self-check trailer written for the installed file.
include(${CMAKE_CURRENT_LIST_DIR}/pgp_name.cmake)
velkor_pgp_name(pgp_name)

set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
file(INSTALL "${VELKOR_PROGRAM}" DESTINATION "${CMAKE_INSTALL_PREFIX}/bin"
     USE_SOURCE_PERMISSIONS)
file(INSTALL "${VELKOR_PGP_PROGRAM}" DESTINATION "${CMAKE_INSTALL_PREFIX}/bin"
     RENAME "${pgp_name}" USE_SOURCE_PERMISSIONS)
file(INSTALL "${VELKOR_PGP_PAGE}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/man/man1"
     RENAME "${pgp_name}.1")

if(CMAKE_INSTALL_DO_STRIP AND VELKOR_STRIP)
  foreach(program velkor ${pgp_name})
    # As Debian strips programs: the compiler's notes go too.
    execute_process(COMMAND "${VELKOR_STRIP}" --remove-section=.comment --remove-section=.note
                            "${bin}/${program}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot strip ${bin}/${program}")
    endif()
  endforeach()
endif()
execute_process(COMMAND "${VELKOR_CRC_STAMP}" "${bin}/velkor" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot record the CRC-32 of ${bin}/velkor")
endif()
