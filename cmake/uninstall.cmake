# make uninstall: removes what cmake/install.cmake installed under PREFIX
# (with DESTDIR in front, as when installing), and the folders of Velkor's
# own that are then empty. Run as
#   cmake -DPREFIX=/usr/local [-DVELKOR_CONFIGURED_PGP_NAME=pgp] -P uninstall.cmake
include(${CMAKE_CURRENT_LIST_DIR}/pgp_name.cmake)
velkor_pgp_name(pgp_name)
if(NOT PREFIX)
  set(PREFIX /usr/local)
endif()
set(root "$ENV{DESTDIR}${PREFIX}")

foreach(file
    bin/velkor
    bin/${pgp_name}
    share/man/man1/velkor.1
    share/man/man1/${pgp_name}.1
    share/doc/velkor/README.md
    share/doc/velkor/pgp/README.md
    share/doc/velkor/pgp/README-messages.md)
  if(EXISTS "${root}/${file}" OR IS_SYMLINK "${root}/${file}")
    message(STATUS "Removing ${root}/${file}")
    file(REMOVE "${root}/${file}")
  endif()
endforeach()
foreach(dir share/doc/velkor/pgp share/doc/velkor)
  if(IS_DIRECTORY "${root}/${dir}")
    file(GLOB left "${root}/${dir}/*")
    if(NOT left)
      file(REMOVE_RECURSE "${root}/${dir}")
    endif()
  endif()
endforeach()
