#!/usr/bin/env bash
# Starts the freshly built Velkor with our pgp first on PATH. Without a
# PGPPATH of the user's own, a ready demo home (demo-home/) is used.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
export PATH="$top/$build/pgp:$PATH"
if [[ -z "${PGPPATH:-}" ]]; then
  PGPPATH="$("$top/scripts/make-demo-home.sh")"
  export PGPPATH
  echo "PGPPATH is not set: using the demo home $PGPPATH"
fi
exec "$top/$build/src/velkor" "$@"
