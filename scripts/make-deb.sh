#!/usr/bin/env bash
# Builds the Debian package (make deb): velkor and pgp compiled in a tree of
# their own with the flags of dpkg-buildflags (the hardening ones among them,
# DEB_BUILD_MAINT_OPTIONS=hardening=+all unless it is set), packed by CPack
# (cmake/package.cmake) and copied into OUT. Then lintian checks the package
# when it is installed: an error or a warning fails the build (the package
# stays in OUT to be looked at).
#
#   scripts/make-deb.sh TREE OUT
#
# VELKOR_PGP_NAME names the installed pgp (make deb PGP_NAME=velkor-pgp);
# DEBFULLNAME and DEBEMAIL the maintainer. Prints the package's path last.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [[ $# -ne 2 ]]; then
  echo "usage: $0 TREE OUT" >&2
  exit 2
fi
tree=$1
out=$2
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# dpkg-buildflags maps the source folder to "." in the debugging data
# (-ffile-prefix-map), from the folder it runs in.
cd "$top"
export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS-hardening=+all}
flags() { dpkg-buildflags --get "$1"; }
cppflags=$(flags CPPFLAGS)
cxxflags="$(flags CXXFLAGS) $cppflags"
# Build type None: the compiler flags are dpkg-buildflags' alone (CMake adds
# no -O or -g of its own), as Debian builds CMake projects.
cmake -S "$top" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DVELKOR_TESTS=OFF -DVELKOR_BENCH=OFF \
  "-DCMAKE_C_FLAGS=$(flags CFLAGS) $cppflags" \
  "-DCMAKE_CXX_FLAGS=$cxxflags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" \
  "-DCMAKE_SHARED_LINKER_FLAGS=$(flags LDFLAGS)" >/dev/null
cmake --build "$tree" -j "$jobs"

rm -rf "$tree/package"
cpack --config "$tree/CPackConfig.cmake" -B "$tree/package" >/dev/null
debs=("$tree"/package/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "make-deb: CPack made no single package in $tree/package" >&2
  exit 1
fi
mkdir -p "$out"
deb="$out/$(basename "${debs[0]}")"
cp "${debs[0]}" "$deb"

if command -v lintian >/dev/null 2>&1; then
  # The informational tags are shown too; only errors and warnings fail.
  if ! lintian --display-info --fail-on error,warning "$deb"; then
    echo "make-deb: lintian finds errors or warnings in $deb" >&2
    exit 1
  fi
else
  echo "make-deb: lintian is not installed: the package is not checked (make test-deps installs it)"
fi
echo "$deb"
