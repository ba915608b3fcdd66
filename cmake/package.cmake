# The Debian package (make deb, scripts/make-deb.sh): the files of
# cmake/install.cmake under /usr, depending on gnupg, gnupg1 (PGP 2.x rings)
# and on the libraries the programs link (the ncurses library among them,
# found by dpkg-shlibdeps). When CPack runs, cmake/package_maintainer.cmake
# names the maintainer (DEBFULLNAME and DEBEMAIL, else the project's default
# below), and cmake/package_files.cmake adds what Debian asks of a package to
# the staged files: gzip'd manual pages, the copyright file, the changelog
# and lintian's overrides (from packaging/).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkor)
set(CPACK_PACKAGE_VERSION "${VELKOR_RELEASE}")
set(CPACK_PACKAGE_VENDOR "The Velkor developers")
set(CPACK_PACKAGE_CONTACT "The Velkor developers <velkor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen, menu-driven front end for PGP 2.x")
set(CPACK_PACKAGE_DESCRIPTION
    "Velkor encrypts messages for the persons check-marked in a key ring, decrypts\n"
    "them and checks their signatures, encrypts files conventionally, and browses\n"
    "and manages the key ring, in an 80x25 terminal. It does no cryptography\n"
    "itself: every action runs PGP. The package holds Velkor and pgp, a program\n"
    "that speaks PGP 2.6.3's command line and does the work with GnuPG.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gnupg, gnupg1")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/package_maintainer.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/package_files.cmake")
set(CPACK_VELKOR_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
include(CPack)
