# Read by CPack when it makes the package: the Maintainer field from
# DEBFULLNAME and DEBEMAIL (as dch reads them: DEBEMAIL may also be written
# "Name <address>"), else the project's default, CPACK_PACKAGE_CONTACT.
# Half of them (a name without an address, or the reverse) is refused, as is
# a name or address that would not stay one plain field of the control file.
set(full_name "$ENV{DEBFULLNAME}")
set(email "$ENV{DEBEMAIL}")
if(email MATCHES "^(.*[^ ]) *<([^<>]*)>$")
  if(full_name STREQUAL "")
    set(full_name "${CMAKE_MATCH_1}")
  endif()
  set(email "${CMAKE_MATCH_2}")
endif()

if(full_name STREQUAL "" AND email STREQUAL "")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
elseif(full_name STREQUAL "" OR email STREQUAL "")
  message(FATAL_ERROR "The package's maintainer needs both a name and an e-mail address: "
                      "set DEBFULLNAME and DEBEMAIL (or DEBEMAIL=\"Name <address>\"), "
                      "or neither for the default, ${CPACK_PACKAGE_CONTACT}")
else()
  # A name of printable characters without the address's brackets or a
  # comma (which would make it a list of maintainers); an address of one
  # word with one @ and a dot in its domain.
  string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30
         31 127 control)
  string(REGEX MATCH "[${control}<>,]" bad_name "${full_name}")
  if(bad_name OR NOT full_name MATCHES "^[^ ]" OR full_name MATCHES " $")
    message(FATAL_ERROR "DEBFULLNAME cannot be the maintainer's name: '${full_name}' "
                        "(no control characters, brackets or commas)")
  endif()
  if(NOT email MATCHES "^[^@ \t<>,()\"]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$")
    message(FATAL_ERROR "DEBEMAIL is not an e-mail address: '${email}'")
  endif()
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${full_name} <${email}>")
endif()
