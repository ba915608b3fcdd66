#!/usr/bin/env bash
# Starts the freshly built Velkor with our pgp first on PATH.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
export PATH="$top/$build/pgp:$PATH"
exec "$top/$build/src/velkor"
