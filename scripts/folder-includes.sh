#!/usr/bin/env bash
# The layering check (the test `layering` of make test). For each folder of
# Velkor's src/ and the pgp program's pgp/src/ it prints the folders whose
# headers its files include, with the number of includes, and fails (exit 1)
# on any of these, each named on a line of its own:
#   - an include of a folder that README's layout table does not let the
#     folder use ("may use"), or a folder the table does not list;
#   - a library in CMake (velkor_library / pgp_library) that links other
#     folders than the table says;
#   - a loop among the folders (two that include each other, or a longer
#     ring of them), or among the modules inside one folder (a module is a
#     .hpp with its .cpp files of the same name).
#
#   scripts/folder-includes.sh            src and pgp/src
#   scripts/folder-includes.sh ROOT...    the folders below other roots (the
#                                         table checks where README has rows)
#
# An include is a line #include "FOLDER/..." in a .cpp or .hpp file whose
# FOLDER is a folder of the same root; the files directly in the root (the
# programs' main.cpp) are the folder ".", the table's row `src/`.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -gt 0 ]] || set -- src pgp/src
problems=0

problem() {
    echo "BROKEN: $*"
    problems=$((problems + 1))
}

# The CMake file and the function whose calls declare each root's libraries.
cmake_of() {
    case $1 in
        src) echo "src/CMakeLists.txt velkor_library" ;;
        pgp/src) echo "pgp/CMakeLists.txt pgp_library" ;;
    esac
}

# Prints "folder: used..." for each row of README's layout table of a root:
# the folder cell `ROOT/folder` (or `ROOT/`, printed "."), and the names in
# backticks of its last cell ("may use").
table_rows() {
    local root=$1
    awk -v root="$root" '
        BEGIN { FS = "|" }
        /^[[:space:]]*\|[[:space:]]*`/ {
            cell = $2
            gsub(/^[[:space:]]*`|`[[:space:]]*$/, "", cell)
            if (index(cell, root "/") != 1) next
            folder = substr(cell, length(root) + 2)
            sub(/\/$/, "", folder)
            if (folder ~ /\//) next
            if (folder == "") folder = "."
            uses = $(NF - 1)
            out = ""
            while (match(uses, /`[^`]+`/)) {
                out = out " " substr(uses, RSTART + 1, RLENGTH - 2)
                uses = substr(uses, RSTART + RLENGTH)
            }
            print folder ":" out
        }' "$top/README.md"
}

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

# The files of a folder ("." is the root's own files).
folder_files() {
    if [[ $1 == . ]]; then
        find . -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.hpp' \) | sort
    else
        find "$1" -type f \( -name '*.cpp' -o -name '*.hpp' \) | sort
    fi
}

# "file:line:folder" for each include of another folder of the root.
folder_includes() {
    local folder=$1 file
    folder_files "$folder" | while read -r file; do
        grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"/]+/' "$file" |
            sed -E "s|^([0-9]+):.*\"([^\"/]+)/.*|${file#./}:\1:\2|" || true
    done | awk -F: -v self="$folder" -v names=" $folders " \
        'index(names, " " $3 " ") && $3 != self'
}

check_root() {
    local root=$1 folder used list loops=0 before=$problems module_loops=0 edges="" module_edges file from a b
    local -A allowed=() linked=()
    cd "$top/$root"
    echo "== $root"
    folders=$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | paste -sd' ' -)

    local rows cmake_file function line name
    rows=$(table_rows "$root")
    while IFS=: read -r folder used; do
        [[ -n $folder ]] || continue
        allowed[$folder]=$(tr ' ' '\n' <<<"$used" | sed '/^$/d' | sort -u | paste -sd' ' -)
        if [[ $folder != . && " $folders " != *" $folder "* ]]; then
            problem "README's layout table lists $root/$folder, which is not a folder"
        fi
        for name in ${allowed[$folder]}; do
            [[ " $folders " == *" $name "* ]] ||
                problem "README's layout table lets $root/$folder use \`$name\`, which is not a folder of $root"
        done
    done <<<"$rows"
    local with_table=0
    [[ -n $rows ]] && with_table=1

    read -r cmake_file function <<<"$(cmake_of "$root")" || true
    if [[ $with_table -eq 1 && -n ${cmake_file:-} ]]; then
        while read -r line; do
            name=$(sed -E "s/^${function}\(([a-z0-9_]+).*/\1/" <<<"$line")
            used=$(sed -nE 's/.*[[:space:]]USES[[:space:]]+([^)]*)\).*/\1/p' <<<"$line")
            linked[$name]=$(tr ' ' '\n' <<<"$used" | sed '/^$/d' | sort -u | paste -sd' ' -)
        done < <(grep -E "^${function}\(" "$top/$cmake_file")
    fi

    for folder in $folders .; do
        [[ $folder == . && -z $(folder_files .) ]] && continue
        local found
        found=$(folder_includes "$folder")
        list=$(cut -d: -f3 <<<"$found" | sed '/^$/d' | sort | uniq -c | awk '{printf "%s(%s) ", $2, $1}')
        printf '%-12s -> %s\n' "$folder" "${list:-(nothing)}"
        for a in $(cut -d: -f3 <<<"$found" | sort -u); do edges+="$folder $a"$'\n'; done

        [[ $with_table -eq 1 ]] || continue
        local row="$root/$folder"
        [[ $folder == . ]] && row="$root/"
        if [[ ! -v allowed[$folder] ]]; then
            problem "$row is not in README's layout table"
            continue
        fi
        while IFS=: read -r file line a; do
            [[ -n ${a:-} ]] || continue
            [[ " ${allowed[$folder]} " == *" $a "* ]] ||
                problem "$root/$file:$line includes $a/: README's layout table does not let $row use $root/$a"
        done <<<"$found"
        if [[ $folder != . && -n ${cmake_file:-} ]]; then
            if [[ ! -v linked[$folder] ]]; then
                # A folder that is a program of its own links what it says.
                grep -qE "^add_executable\([a-z0-9_]+ $folder/" "$top/$cmake_file" ||
                    problem "$cmake_file makes no library of $root/$folder (${function}($folder USES ...))"
            elif [[ ${linked[$folder]} != "${allowed[$folder]}" ]]; then
                problem "$cmake_file links $root/$folder to '${linked[$folder]}', README's layout table says '${allowed[$folder]}'"
            fi
        fi
    done

    while read -r a b; do
        [[ -n ${a:-} ]] || continue
        problem "LOOP: $a and $b include each other"
        loops=$((loops + 1))
    done < <(printf '%s' "$edges" | grep -v '^\. ' | both_ways)
    local ring
    ring=$(printf '%s' "$edges" | grep -v '^\. ' | in_loops | paste -sd' ' -)
    if [[ -n $ring && $loops -eq 0 ]]; then
        problem "LOOP: the folders $ring include one another in a ring"
        loops=$((loops + 1))
    fi
    [[ $loops -eq 0 ]] && echo "no folder includes a folder that includes it"

    # Inside each folder: module -> module edges, and the loops among them.
    for folder in $folders; do
        module_edges=$(for file in "$folder"/*.cpp "$folder"/*.hpp; do
                           [[ -e $file ]] || continue
                           from=$(basename "$file"); from=${from%.*}
                           grep -hoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"'"$folder"'/[^"]+\.hpp"' "$file" |
                               sed -E 's/.*\/([^/"]+)\.hpp"/\1/' | grep -vx "$from" | sed "s/^/$from /" || true
                       done | sort -u)
        local pairs=0
        while read -r a b; do
            [[ -n ${a:-} ]] || continue
            problem "LOOP: $folder/$a and $folder/$b include each other"
            pairs=$((pairs + 1))
        done < <(printf '%s\n' "$module_edges" | both_ways)
        ring=$(printf '%s\n' "$module_edges" | in_loops | sed "s|^|$folder/|" | paste -sd' ' -)
        if [[ -n $ring && $pairs -eq 0 ]]; then
            problem "LOOP: the modules $ring include one another in a ring"
            pairs=1
        fi
        module_loops=$((module_loops + pairs))
    done
    [[ $module_loops -eq 0 ]] && echo "no module of a folder includes a module that includes it"
    if [[ $with_table -eq 1 && $problems -eq $before ]]; then
        echo "every include and every library is as README's layout table says"
    fi
    return 0
}

first=1
for root in "$@"; do
    [[ $first -eq 1 ]] || echo
    first=0
    check_root "$root"
done
if [[ $problems -gt 0 ]]; then
    echo
    echo "layering: $problems rule(s) broken (README.md, developer notes: the layout tables)"
    exit 1
fi
exit 0
