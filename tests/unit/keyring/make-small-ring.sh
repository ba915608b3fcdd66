#!/usr/bin/env bash
# Makes a GnuPG home with a small legacy key ring, pubring.pgp: three keys
# (Anna, Bruno, Chidi), Anna certifies Bruno and Chidi, Bruno certifies
# Chidi; owner trust Anna ultimate, Bruno complete, Chidi untrusted. No pass
# phrases. Prints the three fingerprints, in that order, on one line.
#
#   make-small-ring.sh HOME
set -euo pipefail
home=$1
mkdir -p -m 700 "$home"
g=(gpg --homedir "$home" --no-default-keyring --keyring "gnupg-ring:$home/pubring.pgp"
   --batch --quiet --no-permission-warning --pinentry-mode loopback --passphrase '')
for uid in "Anna Lindqvist <anna@example.org>" "Bruno Marek <bruno@example.net>" \
           "Chidi Okafor <chidi@example.com>"; do
  "${g[@]}" --quick-generate-key "$uid" rsa1024 sign,cert,encr never >/dev/null 2>&1
done
fingerprint() {
  "${g[@]}" --with-colons --fingerprint "$1" | awk -F: '$1 == "fpr" { print $10; exit }'
}
a=$(fingerprint anna@example.org)
b=$(fingerprint bruno@example.net)
c=$(fingerprint chidi@example.com)
"${g[@]}" -u "$a" --quick-sign-key "$b" >/dev/null 2>&1
"${g[@]}" -u "$a" --quick-sign-key "$c" >/dev/null 2>&1
"${g[@]}" -u "$b" --quick-sign-key "$c" >/dev/null 2>&1
printf '%s:6:\n%s:5:\n%s:3:\n' "$a" "$b" "$c" | "${g[@]}" --import-ownertrust >/dev/null 2>&1
echo "$a $b $c"
