#!/usr/bin/env bash
# Benchmark of pgp's key listings against the plain gpg listing calls.
#
# Usage: bench/pgp-listings.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR defaults to build/, RUNS (per figure) to 7.
# Copies pgp/tests/bench-rings/ring100 and ring1000 to a temporary directory,
# then for each ring reports the median wall time and the peak resident
# memory (largest single process: pgp or one of its gpg children) of
# pgp -kv, -kc and -kvc, of the gpg calls a plain GnuPG user would make
# for the same listing, and the ratio pgp / gpg, all measured in this run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
runs=${2:-7}
pgp=$(cd "$build" && pwd)/pgp/pgp
rings=${BENCH_RINGS:-$top/pgp/tests/bench-rings}
[[ -x $pgp ]] || { echo "no pgp binary at $pgp: build first" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
cleanup() {
    for h in "$work"/*/; do gpgconf --homedir "$h" --kill gpg-agent 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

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

printf '%-8s %-5s %9s %8s   %-30s %9s %8s %7s\n' ring cmd "pgp s" "pgp MB" "gpg call" "gpg s" "gpg MB" ratio
for name in ring100 ring1000; do
    home=$work/$name
    cp -r "$rings/$name" "$home"
    chmod -R u+w "$home"
    chmod 700 "$home"
    G=(gpg --homedir "$home" --no-default-keyring --keyring "gnupg-ring:$home/pubring.pgp"
       --trust-model pgp --marginals-needed 2 --completes-needed 1 --max-cert-depth 4
       --batch --no-permission-warning --with-colons --fixed-list-mode)
    # Warm up: the first listing after a copy rebuilds the trust database.
    PGPPATH=$home "$pgp" -kc >/dev/null 2>&1
    "${G[@]}" --check-sigs >/dev/null 2>&1
    for cmd in kv kc kvc; do
        case $cmd in
            kv) gcall=(--list-keys); glabel="--list-keys" ;;
            kc) gcall=(--check-sigs); glabel="--check-sigs" ;;
            kvc) gcall=(--fingerprint); glabel="--fingerprint" ;;
        esac
        read -r ps pk < <(cd "$home" && PGPPATH=$home measure "$pgp" "-$cmd" "*" "$home/pubring.pgp")
        read -r gs gk < <(measure "${G[@]}" "${gcall[@]}")
        printf '%-8s %-5s %9s %8.1f   %-30s %9s %8.1f %7.2f\n' "$name" "-$cmd" "$ps" \
            "$(echo "$pk / 1024" | bc -l)" "gpg --with-colons $glabel" "$gs" \
            "$(echo "$gk / 1024" | bc -l)" "$(echo "$ps / ($gs + 0.0001)" | bc -l)"
    done
done
