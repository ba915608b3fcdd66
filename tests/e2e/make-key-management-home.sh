#!/usr/bin/env bash
# Makes a PGP home for the key management tests: the small ring of three
# keys (Anna, Bruno, Chidi; certifications between them; owner trust
# ultimate, complete, untrusted; see make-small-ring.sh), a config.txt with
# MyName "Anna", dora.asc (the armored public key of a fourth person, made
# in a home of its own, to be added) and second.pgp (a ring holding only
# Bruno's key). Prints the four fingerprints on one line.
#
#   make-key-management-home.sh HOME
set -euo pipefail
home=$1
here=$(cd "$(dirname "$0")" && pwd)
read -r anna bruno chidi < <("$here/../unit/keyring/make-small-ring.sh" "$home")
printf 'MyName = "Anna"\n' > "$home/config.txt"
g=(gpg --homedir "$home" --no-default-keyring --keyring "gnupg-ring:$home/pubring.pgp"
   --batch --quiet --no-permission-warning)
"${g[@]}" --export "$bruno" > "$home/second.pgp"
other=$(mktemp -d)
trap 'gpgconf --homedir "$other" --kill all >/dev/null 2>&1 || true; rm -rf "$other"' EXIT
d=(gpg --homedir "$other" --batch --quiet --no-permission-warning --pinentry-mode loopback
   --passphrase '')
"${d[@]}" --quick-generate-key "Dora Wexler <dora@example.net>" rsa1024 sign,cert,encr never \
  >/dev/null 2>&1
"${d[@]}" --armor --export dora@example.net > "$home/dora.asc"
dora=$("${d[@]}" --with-colons --fingerprint dora@example.net | awk -F: '$1 == "fpr" { print $10; exit }')
gpgconf --homedir "$home" --kill all >/dev/null 2>&1 || true
echo "$anna $bruno $chidi $dora"
