#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing)
# Velkor needs, without the packages they merely recommend. Installs them
# itself when it runs as root or may use sudo without a password; otherwise
# it names the commands that install them and fails.
set -euo pipefail

build_packages=(g++ cmake ninja-build make libncurses-dev gnupg gnupg1 ncurses-term zlib1g-dev libbz2-dev
                nettle-dev pkg-config)
test_packages=(libgtest-dev libgmock-dev tmux clang libclang-rt-dev groff-base)
# The benchmarks (make bench, and their smoke run in make test).
bench_packages=(nettle-dev pkg-config)
# The Debian package (make deb, and its test in make test): dpkg-shlibdeps
# finds the libraries it depends on.
package_packages=(dpkg-dev file)
# The package's check in make test (make deb runs lintian only when it is there).
package_test_packages=(lintian)

wanted=("${build_packages[@]}")
if [[ "${1:-}" == "test" ]]; then
  wanted+=("${test_packages[@]}" "${bench_packages[@]}" "${package_packages[@]}"
          "${package_test_packages[@]}")
fi
if [[ "${1:-}" == "bench" ]]; then
  wanted+=("${bench_packages[@]}")
fi
if [[ "${1:-}" == "package" ]]; then
  wanted+=("${package_packages[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "Please install these packages (Debian names): ${missing[*]}" >&2
  exit 1
fi

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "Velkor needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root, for example with:" >&2
  echo "  sudo apt-get update" >&2
  echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || true
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
