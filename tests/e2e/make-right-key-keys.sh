#!/usr/bin/env bash
# Adds to the owner's PGP home that make-message-homes.sh made (ROOT/owner)
# the keys of the right-key tests, made in a home of their own (ROOT/others)
# and certified by Olga:
#   Rosa Parks <rosa@example.us>, Rosa Parks <rosa.new@example.us>,
#   Christopher Montgomery Senior <cms@example.com>,
#   Christopher Montgomery Junior <cmj@example.com>,
#   Dora Wexler <dora@example.net> (revoked), Chidi Okafor
#   <chidi@example.com> (disabled in the owner's ring);
# and ROOT/owner/second.pgp, another ring with Olga's key and Zed Zimmer's
# <zed@example.com>, who is on no other ring. Prints one line a key: its
# e-mail address and the key ID of its encryption subkey (16 digits).
# Every gpg-agent started here is ended again.
#
#   make-right-key-keys.sh ROOT
set -euo pipefail
root=$1
owner=$root/owner others=$root/others
mkdir -p -m 700 "$others"
trap 'for h in "$owner" "$others"; do gpgconf --homedir "$h" --kill gpg-agent 2>/dev/null || true; done' EXIT

O=(gpg --homedir "$owner" --no-default-keyring --keyring "gnupg-ring:$owner/pubring.pgp"
   --batch --yes --quiet --no-permission-warning --pinentry-mode loopback
   --passphrase "owner secret")
X=(gpg --homedir "$others" --batch --yes --quiet --no-permission-warning --pinentry-mode loopback
   --passphrase '')

fpr() { # gpg-array-name address
    local -n g=$1
    "${g[@]}" --with-colons --list-keys "<$2>" | awk -F: '/^fpr/ { print $10; exit }'
}
encryption_key() { # gpg-array-name address
    local -n g=$1
    "${g[@]}" --with-colons --list-keys "<$2>" | awk -F: '/^sub/ { print $5; exit }'
}

people=("Rosa Parks <rosa@example.us>" "Rosa Parks <rosa.new@example.us>"
        "Christopher Montgomery Senior <cms@example.com>"
        "Christopher Montgomery Junior <cmj@example.com>"
        "Dora Wexler <dora@example.net>" "Chidi Okafor <chidi@example.com>"
        "Zed Zimmer <zed@example.com>")
for uid in "${people[@]}"; do
    "${X[@]}" --quick-generate-key "$uid" ed25519 sign,cert never >/dev/null 2>&1
    address=${uid#*<}; address=${address%>}
    "${X[@]}" --quick-add-key "$(fpr X "$address")" cv25519 encr never >/dev/null 2>&1
done
o=$(fpr O olga@example.org)
for uid in "${people[@]}"; do
    address=${uid#*<}; address=${address%>}
    "${X[@]}" --export "<$address>" | "${O[@]}" --import >/dev/null 2>&1
    "${O[@]}" -u "$o" --quick-sign-key "$(fpr O "$address")" >/dev/null 2>&1
done

# Zed lives on the second ring only, with Olga.
"${O[@]}" --export "<olga@example.org>" "<zed@example.com>" > "$owner/second.pgp"
"${O[@]}" --delete-keys "$(fpr O zed@example.com)" >/dev/null 2>&1

# Dora's key revoked, with the certificate gpg made with it.
dora=$(fpr X dora@example.net)
sed 's/^://' "$others/openpgp-revocs.d/$dora.rev" | "${O[@]}" --import >/dev/null 2>&1
# Chidi's key disabled.
printf 'disable\nsave\n' |
    "${O[@]}" --command-fd 0 --edit-key "$(fpr O chidi@example.com)" >/dev/null 2>&1
"${O[@]}" --check-trustdb >/dev/null 2>&1 || true

for uid in "${people[@]}"; do
    address=${uid#*<}; address=${address%>}
    echo "$address $(encryption_key X "$address")"
done
echo "olga@example.org $(encryption_key O olga@example.org)"
