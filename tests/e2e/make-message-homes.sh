#!/usr/bin/env bash
# Makes the GnuPG homes of the message tests, below ROOT:
#   ROOT/owner  the user's PGP home (PGPPATH): the secret key of
#               "Olga Owner <olga@example.org>" with the pass phrase
#               "owner secret", and the public keys of Anna and Bruno, which
#               Olga has certified (so PGP uses them without asking);
#   ROOT/anna, ROOT/bruno
#               each recipient's own home: their secret key (no pass
#               phrase) and Olga's public key, to decrypt and check what
#               Olga sends them.
# Every gpg-agent started here is ended again.
#
#   make-message-homes.sh ROOT
set -euo pipefail
root=$1
owner=$root/owner anna=$root/anna bruno=$root/bruno
mkdir -p -m 700 "$owner" "$anna" "$bruno"
trap 'for h in "$owner" "$anna" "$bruno"; do gpgconf --homedir "$h" --kill gpg-agent 2>/dev/null || true; done' EXIT

O=(gpg --homedir "$owner" --no-default-keyring --keyring "gnupg-ring:$owner/pubring.pgp"
   --batch --yes --quiet --no-permission-warning --pinentry-mode loopback
   --passphrase "owner secret")
A=(gpg --homedir "$anna" --batch --yes --quiet --no-permission-warning --pinentry-mode loopback
   --passphrase '')
B=(gpg --homedir "$bruno" --batch --yes --quiet --no-permission-warning --pinentry-mode loopback
   --passphrase '')

fpr() { # gpg-array-name uid
    local -n g=$1
    "${g[@]}" --with-colons --list-keys "$2" | awk -F: '/^fpr/ { print $10; exit }'
}
make_key() { # gpg-array-name uid
    local -n g=$1
    "${g[@]}" --quick-generate-key "$2" ed25519 sign,cert never >/dev/null 2>&1
    "${g[@]}" --quick-add-key "$(fpr "$1" "$2")" cv25519 encr never >/dev/null 2>&1
}

make_key O "Olga Owner <olga@example.org>"
make_key A "Anna Lindqvist <anna@example.org>"
make_key B "Bruno Marek <bruno@example.net>"
o=$(fpr O olga@example.org)

"${A[@]}" --export anna@example.org | "${O[@]}" --import >/dev/null 2>&1
"${B[@]}" --export bruno@example.net | "${O[@]}" --import >/dev/null 2>&1
"${O[@]}" -u "$o" --quick-sign-key "$(fpr O anna@example.org)" >/dev/null 2>&1
"${O[@]}" -u "$o" --quick-sign-key "$(fpr O bruno@example.net)" >/dev/null 2>&1
printf '%s:6:\n' "$o" | "${O[@]}" --import-ownertrust >/dev/null 2>&1
"${O[@]}" --check-trustdb >/dev/null 2>&1 || true

for g in A B; do
    "${O[@]}" --export "$o" | { declare -n h=$g; "${h[@]}" --import >/dev/null 2>&1; }
done
# No pass phrase stays cached in the owner's agent.
printf 'default-cache-ttl 0\nmax-cache-ttl 0\n' > "$owner/gpg-agent.conf"
