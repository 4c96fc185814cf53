#!/usr/bin/env bash
# The include rule of the library's layers, checked on the sources:
#
#   src/interface      the exported ABI, the pool; may include every layer
#   src/composed       routines built from others: core, the seam, newton
#   src/newton         the Newton solvers: core and the seam only
#   src/legacy         the legacy searches and their memory: core, the seam,
#                      the models
#   src/models/<name>  one model: core, the seam and its own folder (never
#                      another model)
#   src/models/*.h     the seam between models and solvers: core only
#   src/core           status codes, the record table and builder, warnings
#
# So nothing in newton/ or composed/ sees legacy/ or a model's own files: the
# solvers reach a model through models/model.h alone, and are instantiated
# with a model by their callers in interface/. Every file may include the
# public header "vorn32.h" and headers of its own folder. Programs under
# tools/ and the language bindings under bindings/ use the public header
# only.
#
# In the program tools/vorn the arrows run one way too: the commands layer
# (commands.*) sees neither front end; the command line's parser (cli.*)
# does not see the server (serve.*, api.*); and the server does not see the
# parser: it includes neither cli.h nor CLI11 and names no argv. The two
# meet only in program.cpp, which adds vorn serve to the parser.
#
# Every violation is listed; the exit status is 1 when there is one.
#
# Usage: scripts/check-layers.sh [ROOT]     (ROOT defaults to the repository)
#        scripts/check-layers.sh --self-test
set -uo pipefail

# The layer of a path under src/: its first folder; for a file in
# src/models/<name>/ the model's folder, for a header directly in src/models/
# the seam ("models").
layer_of() {
    case $1 in
        models/*/*) local rest=${1#models/}; echo "models/${rest%%/*}" ;;
        *) echo "${1%%/*}" ;;
    esac
}

is_layer() {
    case $1 in
        core | models | models/* | legacy | newton | composed | interface) return 0 ;;
        *) return 1 ;;
    esac
}

# Whether a file of layer OWN may include a header of layer TARGET (both
# layers, TARGET != OWN).
allowed() {
    local own=$1 target=$2
    case $own in
        core) return 1 ;;
        models) [ "$target" = core ] ;;
        models/*) [ "$target" = core ] || [ "$target" = models ] ;;
        legacy) [ "$target" = core ] || [ "$target" = models ] || [[ $target == models/* ]] ;;
        newton) [ "$target" = core ] || [ "$target" = models ] ;;
        composed) [ "$target" = core ] || [ "$target" = models ] || [ "$target" = newton ] ;;
        interface) return 0 ;;
        *) return 1 ;;
    esac
}

# Prints one line per include that breaks the rule under ROOT; returns 1 if any.
check_tree() {
    local root=$1 bad=0 file own target line inc
    while IFS= read -r file; do
        own=$(layer_of "${file#"$root"/src/}")
        if ! is_layer "$own"; then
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
            if [ "$target" = "$own" ]; then continue; fi
            if is_layer "$target" && allowed "$own" "$target"; then continue; fi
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
            if [[ $inc == */* ]] && is_layer "$target"; then
                echo "$file: $outside use the public header only, not \"$inc\""
                bad=1
            fi
        done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$outside" \
                     --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp')
    done
    check_program "$root" || bad=1
    return $bad
}

# The one-way rule inside tools/vorn (see the top of this file).
check_program() {
    local root=$1 dir="$1/tools/vorn" bad=0 file name forbidden inc line
    [ -d "$dir" ] || return 0
    while IFS= read -r file; do
        name=$(basename "$file")
        case $name in
            commands.*) forbidden='cli.h serve.h api.h <CLI/' ;;
            cli.*) forbidden='serve.h api.h' ;;
            serve.* | api.*) forbidden='cli.h <CLI/' ;;
            *) continue ;;
        esac
        while IFS= read -r line; do
            inc=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*//; s/^"([^"]*)".*/\1/; s/^(<[^>]*>).*/\1/' <<<"$line")
            for f in $forbidden; do
                if [ "$inc" = "$f" ] || { [[ $f == \<* ]] && [[ $inc == "$f"* ]]; }; then
                    echo "$file:${line%%:*}: ${name%%.*} must not include $inc"
                    bad=1
                fi
            done
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
        case $name in
            serve.* | api.*)
                while IFS= read -r line; do
                    echo "$file:${line%%:*}: the server must not use the command line's parser (${line#*:})"
                    bad=1
                done < <(grep -nE '\bargv\b|\brun_with\b|CLI::' "$file")
                ;;
        esac
    done < <(find "$dir" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
    return $bad
}

self_test() {
    local tmp fails=0
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' RETURN
    mkdir -p "$tmp/src/core" "$tmp/src/models/bender" "$tmp/src/models/other" "$tmp/src/legacy" \
        "$tmp/src/newton" "$tmp/src/composed" "$tmp/src/interface" "$tmp/tools/vorn"
    printf '#pragma once\n' >"$tmp/src/core/constants.h"
    printf '#include "core/constants.h"\n' >"$tmp/src/models/model.h"
    printf '#include "core/constants.h"\n#include "models/model.h"\n#include "vorn32.h"\n' \
        >"$tmp/src/models/bender/eos.h"
    printf '#include "models/bender/eos.h"\n#include "eos.h"\n' >"$tmp/src/models/bender/model.h"
    printf '#include "models/model.h"\n' >"$tmp/src/models/other/other.h"
    printf '#include "models/bender/eos.h"\n#include <cmath>\n' >"$tmp/src/legacy/flash.cpp"
    printf '#include "models/model.h"\n#include "core/constants.h"\n' >"$tmp/src/newton/hs.h"
    printf '#include "newton/hs.h"\n#include "models/model.h"\n' >"$tmp/src/composed/hs.h"
    printf '#include "composed/hs.h"\n#include "legacy/flash.h"\n#include "models/bender/model.h"\n' \
        >"$tmp/src/interface/exports.cpp"
    printf '#include "vorn32.h"\n#include "cli.h"\n#include "commands.h"\n#include <CLI/CLI.hpp>\n' \
        >"$tmp/tools/vorn/cli.cpp"
    printf '#include "api.h"\n#include "commands.h"\nbool run() { return true; }\n' >"$tmp/tools/vorn/api.cpp"
    printf '#include "serve.h"\n#include "api.h"\n' >"$tmp/tools/vorn/serve.cpp"
    printf '#include "batch.h"\n#include <sstream>\n' >"$tmp/tools/vorn/commands.cpp"
    printf '#include "cli.h"\n#include "serve.h"\n#include <CLI/CLI.hpp>\n' >"$tmp/tools/vorn/program.cpp"
    if ! check_tree "$tmp" >/dev/null; then
        echo "self-test: a tree that keeps the rule was rejected"; fails=1
    fi
    local -a cases=(
        'src/core/record.cpp|#include "models/bender/eos.h"'
        'src/core/status.h|#include "models/model.h"'
        'src/models/model2.h|#include "models/bender/eos.h"'
        'src/models/model3.h|#include "newton/hs.h"'
        'src/models/bender/setup.cpp|#include "legacy/flash.h"'
        'src/models/bender/solve.cpp|#include "newton/hs.h"'
        'src/models/other/eos.cpp|#include "models/bender/eos.h"'
        'src/models/bender/bad.cpp|  #  include "interface/exports.h"'
        'src/legacy/tpstat.cpp|#include "newton/hs.h"'
        'src/legacy/pq.cpp|#include "composed/hs.h"'
        'src/newton/saturation.h|#include "legacy/flash.h"'
        'src/newton/kvalues.h|#include "models/bender/eos.h"'
        'src/newton/pool.h|#include "interface/pool.h"'
        'src/newton/two.h|#include "composed/hs.h"'
        'src/composed/fraction.h|#include "legacy/htvn.h"'
        'src/composed/rule.h|#include "models/other/other.h"'
        'src/core/loose.cpp|#include "nowhere.h"'
        'src/misc/thing.cpp|#include "core/constants.h"'
        'tools/vorn/fields.cpp|#include "core/record.h"'
        'bindings/matlab/mex.c|#include "legacy/workspace.h"'
        'tools/vorn/eos.cpp|#include "models/bender/eos.h"'
        'tools/vorn/seam.cpp|#include "models/model.h"'
        'tools/vorn/cli.h|#include "serve.h"'
        'tools/vorn/cli.cpp|#include "api.h"'
        'tools/vorn/api.cpp|#include "cli.h"'
        'tools/vorn/serve.cpp|#  include <CLI/CLI.hpp>'
        'tools/vorn/api.h|int call(const char* const* argv);'
        'tools/vorn/serve.cpp|int code = run_with(n, args, in, out, err, {});'
        'tools/vorn/api.cpp|CLI::App app;'
        'tools/vorn/commands.h|#include "cli.h"'
        'tools/vorn/commands.cpp|#include "api.h"'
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
    echo "layers: every include follows the rule (newton and composed see only core and the seam; the server and the parser meet only in program.cpp)"
else
    exit 1
fi
