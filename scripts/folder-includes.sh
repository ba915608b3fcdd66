#!/usr/bin/env bash
# Prints, for each folder of src/ (or of another root), the folders whose
# headers its files include, with the number of includes; then flags every
# pair of folders that include each other, and every pair of modules inside
# one folder that do (a module is a .hpp with its .cpp files of the same
# name).
#
#   scripts/folder-includes.sh            the folders of src/
#   scripts/folder-includes.sh pgp/src    the folders below another root
#
# An include is a line #include "FOLDER/..." in a .cpp or .hpp file; a
# folder's includes of its own headers are not listed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-src}
cd "$top/$root"

declare -A uses
for folder in */; do
    folder=${folder%/}
    [[ -d $folder ]] || continue
    list=$(grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"/]+/' \
               --include='*.cpp' --include='*.hpp' "$folder" 2>/dev/null |
           sed -E 's/.*"([^"/]+)\/.*/\1/' | grep -vx "$folder" | sort | uniq -c |
           awk '{printf "%s(%s) ", $2, $1}' || true)
    uses[$folder]=$list
    printf '%-10s -> %s\n' "$folder" "${list:-(nothing)}"
done

loops=0
for a in "${!uses[@]}"; do
    for b in "${!uses[@]}"; do
        [[ $a < $b ]] || continue
        if [[ " ${uses[$a]}" == *" $b("* && " ${uses[$b]}" == *" $a("* ]]; then
            echo "LOOP: $a and $b include each other"
            loops=$((loops + 1))
        fi
    done
done
[[ $loops -eq 0 ]] && echo "no folder includes a folder that includes it"

# Inside each folder: module -> module edges, then the pairs both ways.
module_loops=0
for folder in */; do
    folder=${folder%/}
    edges=$(for file in "$folder"/*.cpp "$folder"/*.hpp; do
                [[ -e $file ]] || continue
                from=$(basename "$file"); from=${from%.*}
                grep -hoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"'"$folder"'/[^"]+\.hpp"' "$file" |
                    sed -E 's/.*\/([^/"]+)\.hpp"/\1/' | grep -vx "$from" | sed "s/^/$from /" || true
            done | sort -u)
    while read -r a b; do
        [[ -n ${a:-} && $a < $b ]] || continue
        if grep -qx "$b $a" <<<"$edges"; then
            echo "LOOP: $folder/$a and $folder/$b include each other"
            module_loops=$((module_loops + 1))
        fi
    done <<<"$edges"
done
[[ $module_loops -eq 0 ]] && echo "no module of a folder includes a module that includes it"
exit 0
