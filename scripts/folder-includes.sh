#!/usr/bin/env bash
# Prints, for each folder of a source tree, the folders whose headers its
# files include, with the number of includes; then flags every loop among
# the folders (two that include each other, or a longer ring of them), and
# every loop among the modules inside one folder (a module is a .hpp with
# its .cpp files of the same name).
#
#   scripts/folder-includes.sh            Velkor's src/ and the pgp program's pgp/src
#   scripts/folder-includes.sh ROOT...    the folders below other roots
#
# An include is a line #include "FOLDER/..." in a .cpp or .hpp file; a
# folder's includes of its own headers are not listed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -gt 0 ]] || set -- src pgp/src

# Reads edges "from to" on stdin and prints, one a line, the nodes that are
# part of a loop or lead into one: what is left once every node whose
# includes all lead out of the graph has been taken away, again and again.
in_loops() {
    awk '
        { if ($1 != $2) { edge[$1 " " $2] = 1; node[$1] = 1; node[$2] = 1 } }
        END {
            do {
                removed = 0
                for (n in node) {
                    leaf = 1
                    for (e in edge) {
                        split(e, p, " ")
                        if (p[1] == n && (p[2] in node)) { leaf = 0; break }
                    }
                    if (leaf) { delete node[n]; removed = 1 }
                }
            } while (removed)
            for (n in node) print n
        }' | sort
}

# Prints the pairs "a b" (a before b) of the edges that go both ways.
both_ways() {
    local edges
    edges=$(sort -u)
    while read -r a b; do
        [[ -n ${a:-} && $a < $b ]] || continue
        if grep -qx "$b $a" <<<"$edges"; then echo "$a $b"; fi
    done <<<"$edges"
}

report_tree() {
    local root=$1 folder list loops=0 module_loops=0 edges module_edges file from a b
    cd "$top/$root"
    echo "== $root"
    edges=""
    for folder in */; do
        folder=${folder%/}
        [[ -d $folder ]] || continue
        list=$(grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"/]+/' \
                   --include='*.cpp' --include='*.hpp' "$folder" 2>/dev/null |
               sed -E 's/.*"([^"/]+)\/.*/\1/' | grep -vx "$folder" | sort | uniq -c |
               awk '{printf "%s(%s) ", $2, $1}' || true)
        printf '%-12s -> %s\n' "$folder" "${list:-(nothing)}"
        for a in $list; do edges+="$folder ${a%%(*}"$'\n'; done
    done

    while read -r a b; do
        [[ -n ${a:-} ]] || continue
        echo "LOOP: $a and $b include each other"
        loops=$((loops + 1))
    done < <(printf '%s' "$edges" | both_ways)
    local ring
    ring=$(printf '%s' "$edges" | in_loops | paste -sd' ' -)
    if [[ -n $ring && $loops -eq 0 ]]; then
        echo "LOOP: the folders $ring include one another in a ring"
        loops=$((loops + 1))
    fi
    [[ $loops -eq 0 ]] && echo "no folder includes a folder that includes it"

    # Inside each folder: module -> module edges, and the loops among them.
    for folder in */; do
        folder=${folder%/}
        module_edges=$(for file in "$folder"/*.cpp "$folder"/*.hpp; do
                           [[ -e $file ]] || continue
                           from=$(basename "$file"); from=${from%.*}
                           grep -hoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"'"$folder"'/[^"]+\.hpp"' "$file" |
                               sed -E 's/.*\/([^/"]+)\.hpp"/\1/' | grep -vx "$from" | sed "s/^/$from /" || true
                       done | sort -u)
        local pairs=0
        while read -r a b; do
            [[ -n ${a:-} ]] || continue
            echo "LOOP: $folder/$a and $folder/$b include each other"
            pairs=$((pairs + 1))
        done < <(printf '%s\n' "$module_edges" | both_ways)
        ring=$(printf '%s\n' "$module_edges" | in_loops | sed "s|^|$folder/|" | paste -sd' ' -)
        if [[ -n $ring && $pairs -eq 0 ]]; then
            echo "LOOP: the modules $ring include one another in a ring"
            pairs=1
        fi
        module_loops=$((module_loops + pairs))
    done
    [[ $module_loops -eq 0 ]] && echo "no module of a folder includes a module that includes it"
    return 0
}

first=1
for root in "$@"; do
    [[ $first -eq 1 ]] || echo
    first=0
    report_tree "$root"
done
exit 0
