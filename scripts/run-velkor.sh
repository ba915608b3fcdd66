#!/usr/bin/env bash
# Starts the freshly built Velkor with our pgp first on PATH. Without a
# PGPPATH of the user's own, a ready demo home (demo-home/) is used.
#
# Usage: scripts/run-velkor.sh [BUILD [ARGUMENTS...]]
#   BUILD is the build folder (default build/, relative to the repository
#   or absolute); the ARGUMENTS after it go to Velkor.
set -euo pipefail
build=${1:-build}
if (($# > 0)); then shift; fi
top=$(cd "$(dirname "$0")/.." && pwd)
case $build in
  /*) ;;
  *) build=$top/$build ;;
esac
export PATH="$build/pgp:$PATH"
if [[ -z "${PGPPATH:-}" ]]; then
  PGPPATH="$("$top/scripts/make-demo-home.sh")"
  export PGPPATH
  echo "PGPPATH is not set: using the demo home $PGPPATH"
fi
exec "$build/src/velkor" "$@"
