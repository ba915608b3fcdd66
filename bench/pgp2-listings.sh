#!/usr/bin/env bash
# Benchmark of pgp's listings of PGP 2.x rings against the plain gpg1 calls.
#
# Usage: bench/pgp2-listings.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR defaults to build/, RUNS (per figure) to 7.
# Makes rings of 100 and 1,000 PGP 2.x keys from the ring genuine PGP 2.6.3i
# made (build/bench/make_pgp2_ring), then reports for each the median wall
# time and the peak resident memory (largest single process) of pgp -kv,
# -kc and -kvc, of the gpg1 call a GnuPG 1.4 user would make for the same
# listing, and the ratio pgp / gpg1, all measured in this run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
runs=${2:-7}
pgp=$(cd "$build" && pwd)/pgp/pgp
make_ring=$(cd "$build" && pwd)/bench/make_pgp2_ring
[[ -x $pgp && -x $make_ring ]] || { echo "no pgp or make_pgp2_ring in $build: build first" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
command -v gpg1 >/dev/null || { echo "needs gpg1 (Debian package gnupg1)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure CMD...: prints "median_seconds peak_kb" over $runs runs
measure() {
    local times=() peak=0 start end kb
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s.%N)
        /usr/bin/time -o "$work/time.txt" -f '%M' "$@" >/dev/null 2>&1 || true
        end=$(date +%s.%N)
        times+=("$(echo "$end - $start" | bc -l)")
        kb=$(tail -1 "$work/time.txt")
        (( kb > peak )) && peak=$kb
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}')
    echo "$median $peak"
}

printf '%-9s %-5s %9s %8s   %-30s %9s %8s %7s\n' ring cmd "pgp s" "pgp MB" "gpg1 call" "gpg1 s" \
    "gpg1 MB" ratio
for keys in 100 1000; do
    home=$work/pgp2-$keys
    mkdir -m 700 "$home"
    "$make_ring" "$top/pgp/tests/pgp2-home/home/pubring.pgp" "$keys" "$home/pubring.pgp"
    cp "$top/pgp/tests/pgp2-home/home/secring.pgp" "$home/"
    G=(gpg1 --homedir "$home" --no-options --no-default-keyring --keyring "$home/pubring.pgp"
       --secret-keyring "$home/secring.pgp" --allow-weak-digest-algos --trust-model always
       --batch --no-permission-warning --with-colons --fixed-list-mode)
    for cmd in kv kc kvc; do
        case $cmd in
            kv) gcall=(--list-keys); glabel="--list-keys" ;;
            kc) gcall=(--check-sigs); glabel="--check-sigs" ;;
            kvc) gcall=(--fingerprint); glabel="--fingerprint" ;;
        esac
        read -r ps pk < <(PGPPATH=$home measure "$pgp" "-$cmd" "*" "$home/pubring.pgp")
        read -r gs gk < <(measure "${G[@]}" "${gcall[@]}")
        printf '%-9s %-5s %9s %8.1f   %-30s %9s %8.1f %7.2f\n' "pgp2-$keys" "-$cmd" "$ps" \
            "$(echo "$pk / 1024" | bc -l)" "gpg1 --with-colons $glabel" "$gs" \
            "$(echo "$gk / 1024" | bc -l)" "$(echo "$ps / ($gs + 0.0001)" | bc -l)"
    done
done
