#!/usr/bin/env bash
# Creates a ready PGP home (PGPPATH) for a first try of Velkor and pgp:
#   - the user's own key pair "Demo User <demo@velkor.example>", a 2048-bit
#     RSA key WITHOUT a pass phrase (this is a demo: never use it for real mail);
#   - keys of a few invented people, certified by the user and by each other,
#     with different owner trusts, one revoked, one disabled, one with two
#     user IDs, and one signature from a key that is not on the ring;
#   - config.txt with MyName.
#
# Usage: scripts/make-demo-home.sh [--fresh] [DIR]
#   DIR defaults to demo-home/ in the repository root (git-ignored).
#   An existing home is kept as it is unless --fresh is given.
#   Prints the home's absolute path on stdout; use it as PGPPATH.
set -euo pipefail

fresh=0
if [[ "${1:-}" == "--fresh" ]]; then fresh=1; shift; fi
top=$(cd "$(dirname "$0")/.." && pwd)
home=${1:-$top/demo-home}

if [[ -f "$home/pubring.pgp" && -f "$home/config.txt" && $fresh -eq 0 ]]; then
    cd "$home" && pwd
    exit 0
fi
command -v gpg >/dev/null || { echo "make-demo-home: gpg (GnuPG) is not installed" >&2; exit 1; }

rm -rf "$home"
mkdir -p -m 700 "$home"
home=$(cd "$home" && pwd)
people=$(mktemp -d)
trap 'gpgconf --homedir "$people" --kill gpg-agent 2>/dev/null || true; rm -rf "$people"' EXIT
chmod 700 "$people"

# The same fixed prefix as pgp uses: the legacy ring and PGP's trust numbers.
H=(gpg --homedir "$home" --no-default-keyring --keyring "gnupg-ring:$home/pubring.pgp"
   --trust-model pgp --marginals-needed 2 --completes-needed 1 --max-cert-depth 4
   --batch --yes --quiet --no-permission-warning --passphrase '' --pinentry-mode loopback)
P=(gpg --homedir "$people" --no-default-keyring --keyring "gnupg-ring:$people/pubring.pgp"
   --batch --yes --quiet --no-permission-warning --passphrase '' --pinentry-mode loopback)

fpr_of() { # home-array-name uid
    local -n g=$1
    "${g[@]}" --with-colons --list-keys "$2" 2>/dev/null | awk -F: '/^fpr/{print $10; exit}'
}

# The user's own key, made as pgp -kg makes one: RSA for signing and encryption.
"${H[@]}" --quick-generate-key "Demo User <demo@velkor.example>" rsa2048 sign,cert,encr never >/dev/null 2>&1
me=$(fpr_of H "demo@velkor.example")

# Invented people (their secret keys stay in a scratch home that is removed).
names=("Anna Lindqvist <anna@example.org>" "Bruno Marek <bruno@example.net>"
       "Chidi Okafor <chidi@example.com>" "Dora Wexler <dora@example.net>"
       "Emil \"Mick\" Novak <emil@example.org>" "Zed Unknown <zed@example.invalid>")
for n in "${names[@]}"; do
    "${P[@]}" --quick-generate-key "$n" ed25519 sign,cert never >/dev/null 2>&1
    f=$(fpr_of P "${n#*<}")
    "${P[@]}" --quick-add-key "$f" cv25519 encr never >/dev/null 2>&1
done
anna=$(fpr_of P anna@); bruno=$(fpr_of P bruno@); chidi=$(fpr_of P chidi@)
dora=$(fpr_of P dora@); emil=$(fpr_of P emil@); zed=$(fpr_of P zed@)
"${P[@]}" --quick-add-uid "$anna" "Anna Lindqvist <al@work.example>" >/dev/null 2>&1
"${P[@]}" --quick-set-primary-uid "$anna" "Anna Lindqvist <anna@example.org>" >/dev/null 2>&1
# Certifications among them; Zed's key is never given to the user.
"${P[@]}" -u "$anna" --quick-sign-key "$bruno" >/dev/null 2>&1
"${P[@]}" -u "$bruno" -u "$zed" --quick-sign-key "$chidi" >/dev/null 2>&1
"${P[@]}" -u "$anna" --quick-sign-key "$emil" >/dev/null 2>&1
"${P[@]}" --export "$anna" "$bruno" "$chidi" "$dora" "$emil" | "${H[@]}" --import >/dev/null 2>&1
# Dora's key is revoked.
sed 's/^:-----/-----/' "$people/openpgp-revocs.d/$dora.rev" | "${H[@]}" --import >/dev/null 2>&1

# The user certifies Anna and Dora, and trusts people differently.
"${H[@]}" -u "$me" --quick-sign-key "$anna" >/dev/null 2>&1
"${H[@]}" -u "$me" --quick-sign-key "$dora" >/dev/null 2>&1 || true
printf '%s:5:\n%s:4:\n%s:3:\n%s:2:\n' "$anna" "$bruno" "$chidi" "$emil" |
    "${H[@]}" --import-ownertrust >/dev/null 2>&1
# Emil's key is disabled (owner trust 2 = "I don't know", plus the disabled bit).
printf '%s:130:\n' "$emil" | "${H[@]}" --import-ownertrust >/dev/null 2>&1
"${H[@]}" --check-trustdb >/dev/null 2>&1 || true

cat > "$home/config.txt" <<'CONF'
# PGP settings of the Velkor demo home (made by scripts/make-demo-home.sh)
MyName = "Demo User"
CONF
# No pass phrase is ever cached in this home's agent.
printf 'default-cache-ttl 0\nmax-cache-ttl 0\n' > "$home/gpg-agent.conf"
gpgconf --homedir "$home" --kill gpg-agent >/dev/null 2>&1 || true
echo "$home"
