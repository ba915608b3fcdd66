#!/usr/bin/env bash
# Makes a bench GnuPG home of N keys that certify each other, shaped like
# ../shared/bench-rings (see bench/ring/make_ring_keys.cpp for the shape),
# and prints its path. 10,000 keys take well under a minute.
#
#   bench/make-ring.sh [--fresh] N [OUTDIR]
#
# OUTDIR defaults to build/bench-rings/ringN. A finished home there of the
# current shape is reused unless --fresh is given. The home holds a legacy ring pubring.pgp, its
# trustdb.gpg, the secret key of "User 0001" (no pass phrase) and
# fingerprints.txt (line i: key "User i"). Copy it before using it when a
# test must not change it: gpg writes lock files and its trust database.
# Needs the make_ring_keys tool (cmake --build build --target make_ring_keys);
# MAKE_RING_KEYS names another copy of it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
fresh=0
if [[ ${1:-} == --fresh ]]; then fresh=1; shift; fi
n=${1:?usage: bench/make-ring.sh [--fresh] N [OUTDIR]}
[[ $n =~ ^[0-9]+$ ]] && (( n >= 2 )) || { echo "N must be a number of at least 2" >&2; exit 2; }
out=${2:-$top/build/bench-rings/ring$n}
tool=${MAKE_RING_KEYS:-$top/build/bench/make_ring_keys}
[[ -x $tool ]] || { echo "no ring tool at $tool: cmake --build build --target make_ring_keys" >&2; exit 1; }

# The shape's version, kept in .complete: a home made to an older shape is
# made anew. Raise it whenever make_ring_keys changes the shape.
shape=2
if [[ -f $out/.complete && $(cat "$out/.complete") == "shape $shape" && $fresh == 0 ]]; then
    echo "$out"
    exit 0
fi
mkdir -p "$(dirname "$out")"
home=$(mktemp -d "$out.making.XXXXXX")
cleanup() {
    gpgconf --homedir "$home" --kill gpg-agent 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
chmod 700 "$home"
: > "$home/gpg.conf"
G=(gpg --homedir "$home" --no-default-keyring --keyring "gnupg-ring:$home/pubring.pgp"
   --batch --yes --no-tty --quiet --no-permission-warning)

started=$(date +%s%N)
# The owner's key pair, made by gpg itself so that its secret key is gpg's own.
cat > "$home/owner.params" <<PARAMS
%no-protection
Key-Type: eddsa
Key-Curve: ed25519
Key-Usage: sign,cert
Subkey-Type: ecdh
Subkey-Curve: cv25519
Subkey-Usage: encrypt
Name-Real: User 0001
Name-Email: user0001@example.org
Creation-Date: 20150315T120000
Expire-Date: 0
%commit
PARAMS
"${G[@]}" --generate-key "$home/owner.params" 2>/dev/null
"${G[@]}" --export > "$home/owner.public"
"${G[@]}" --pinentry-mode loopback --passphrase '' --export-secret-keys > "$home/owner.secret"

"$tool" "$n" "$home" "$home/owner.public" "$home/owner.secret" "${SIGS_PER_KEY:-5}" "${SEED:-42}" >&2
rm -f "$home/owner.params" "$home/owner.public" "$home/owner.secret"

"${G[@]}" --import-ownertrust "$home/ownertrust.txt" 2>/dev/null
rm -f "$home/ownertrust.txt"
"${G[@]}" --trust-model pgp --marginals-needed 2 --completes-needed 1 --max-cert-depth 4 \
    --check-trustdb 2>/dev/null
gpgconf --homedir "$home" --kill gpg-agent 2>/dev/null || true
rm -f "$home/pubring.pgp~"
echo "shape $shape" > "$home/.complete"

rm -rf "$out"
mv -T "$home" "$out"
trap - EXIT
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
printf 'made %s: %d keys in %d.%01d s\n' "$out" "$n" $((elapsed_ms / 1000)) $((elapsed_ms % 1000 / 100)) >&2
echo "$out"
