#!/usr/bin/env bash
# The include rule of the library's layers, checked on the sources:
#
#   src/interface  (the exported ABI)
#     -> src/composed    (routines built from others)
#       -> src/newton    (the Newton solvers)
#         -> src/legacy  (the legacy searches and their memory)
#           -> src/models/<name>   (a model; models do not include each other)
#             -> src/core          (status codes, the record table and builder)
#
# A file may include headers of its own folder and of folders below it, and
# the public header "vorn32.h"; nothing else of the project. Programs under
# tools/ and the language bindings under bindings/ use the public header only. Every violation is listed; the exit
# status is 1 when there is one.
#
# Usage: scripts/check-layers.sh [ROOT]     (ROOT defaults to the repository)
#        scripts/check-layers.sh --self-test
set -uo pipefail

rank() {
    case $1 in
        core) echo 0 ;;
        models/*) echo 1 ;;
        legacy) echo 2 ;;
        newton) echo 3 ;;
        composed) echo 4 ;;
        interface) echo 5 ;;
        *) echo -1 ;;
    esac
}

# The layer of a path under src/: its first folder, and for src/models/<name>/
# the model's folder.
layer_of() {
    case $1 in
        models/*/*) local rest=${1#models/}; echo "models/${rest%%/*}" ;;
        *) echo "${1%%/*}" ;;
    esac
}

# Prints one line per include that breaks the rule under ROOT; returns 1 if any.
check_tree() {
    local root=$1 bad=0 file own own_rank target target_rank line inc
    while IFS= read -r file; do
        own=$(layer_of "${file#"$root"/src/}")
        own_rank=$(rank "$own")
        if [ "$own_rank" -lt 0 ]; then
            echo "$file: folder src/$own is not a layer (add it to scripts/check-layers.sh)"
            bad=1
            continue
        fi
        while IFS= read -r line; do
            inc=${line#*:}
            inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$inc")
            [ "$inc" = "vorn32.h" ] && continue
            if [[ $inc != */* ]]; then
                # a header beside the file (the windows resources include none)
                [ -e "$(dirname "$file")/$inc" ] && continue
                echo "$file:${line%%:*}: includes \"$inc\", which is not in its folder"
                bad=1
                continue
            fi
            target=$(layer_of "$inc")
            target_rank=$(rank "$target")
            if [ "$target" = "$own" ]; then continue; fi
            if [ "$target_rank" -ge 0 ] && [ "$target_rank" -lt "$own_rank" ]; then continue; fi
            echo "$file:${line%%:*}: src/$own must not include \"$inc\""
            bad=1
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
    done < <(find "$root/src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) | sort)

    local outside
    for outside in tools bindings; do
        [ -d "$root/$outside" ] || continue
        while IFS= read -r line; do
            file=${line%%:*}
            inc=$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"$line")
            target=$(layer_of "$inc")
            if [[ $inc == */* ]] && [ "$(rank "$target")" -ge 0 ]; then
                echo "$file: $outside use the public header only, not \"$inc\""
                bad=1
            fi
        done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$outside" \
                     --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp')
    done
    return $bad
}

self_test() {
    local tmp fails=0
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' RETURN
    mkdir -p "$tmp/src/core" "$tmp/src/models/bender" "$tmp/src/legacy" "$tmp/tools/vorn"
    printf '#pragma once\n' >"$tmp/src/core/constants.h"
    printf '#include "core/constants.h"\n#include "vorn32.h"\n' >"$tmp/src/models/bender/eos.h"
    printf '#include "models/bender/eos.h"\n#include <cmath>\n' >"$tmp/src/legacy/flash.cpp"
    printf '#include "vorn32.h"\n#include "cli.h"\n' >"$tmp/tools/vorn/cli.cpp"
    if ! check_tree "$tmp" >/dev/null; then
        echo "self-test: a tree that keeps the rule was rejected"; fails=1
    fi
    local -a cases=(
        'src/core/record.cpp|#include "models/bender/eos.h"'
        'src/models/bender/setup.cpp|#include "legacy/flash.h"'
        'src/models/other/eos.cpp|#include "models/bender/eos.h"'
        'src/models/bender/bad.cpp|  #  include "interface/exports.h"'
        'src/core/loose.cpp|#include "nowhere.h"'
        'src/misc/thing.cpp|#include "core/constants.h"'
        'tools/vorn/fields.cpp|#include "core/record.h"'
        'bindings/matlab/mex.c|#include "legacy/workspace.h"'
        'tools/vorn/eos.cpp|#include "models/bender/eos.h"'
    )
    local c path text out
    for c in "${cases[@]}"; do
        path=${c%%|*}
        text=${c#*|}
        mkdir -p "$(dirname "$tmp/$path")"
        printf '%s\n' "$text" >"$tmp/$path"
        if out=$(check_tree "$tmp"); then
            echo "self-test: $path with '$text' was accepted"; fails=1
        elif ! grep -q "$path" <<<"$out"; then
            echo "self-test: $path with '$text' was rejected without naming the file"; fails=1
        fi
        rm -rf "${tmp:?}/$path"
    done
    [ $fails -eq 0 ] && echo "self-test passed"
    return $fails
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
    exit $?
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
if check_tree "$root"; then
    echo "layers: every include follows interface -> composed -> newton -> legacy -> models -> core"
else
    exit 1
fi
