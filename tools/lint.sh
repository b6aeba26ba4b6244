#!/usr/bin/env bash
# The house rules that a compiler does not check: every source formatted by clang-format,
# no clang-tidy finding of the checks in .clang-tidy, and includes that point down the
# layers. Uses the compile commands of the given build folder; exits non-zero on a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
version=14  # the pinned LLVM tools, as Debian's clang-format-14 and clang-tidy-14

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')

echo "-- layers"
python3 tools/check_layers.py || status=1

echo "-- clang-format-$version"
if ! clang-format-$version --dry-run --Werror "${sources[@]}"; then
    echo "Formatting differs: run clang-format-$version -i on the files above." >&2
    status=1
fi

echo "-- clang-tidy-$version"
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy-$version -p "$build" -quiet -j "$(nproc)" \
        -clang-tidy-binary "$(command -v clang-tidy-$version)" \
        -header-filter="^$PWD/(src|tests)/" \
        "^$PWD/(src|tests)/" >"$log" 2>&1; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E 'warning:|error:' | sort -u >&2 || cat "$log" >&2
    status=1
fi

# The browser's sources build only with emscripten: checked over its build, when there is one
# (make test builds it), as the wasm target sees them.
web=build-web
if [ -f "$web/compile_commands.json" ]; then
    echo "-- clang-tidy-$version (browser)"
    sysroot=$(em-config CACHE 2>/dev/null || echo /usr/share/emscripten/cache)/sysroot
    if ! run-clang-tidy-$version -p "$web" -quiet -j "$(nproc)" \
            -clang-tidy-binary "$(command -v clang-tidy-$version)" \
            -extra-arg=--target=wasm32-unknown-emscripten -extra-arg=--sysroot="$sysroot" \
            -extra-arg=-fexceptions \
            -header-filter="^$PWD/src/platform/web/" \
            "^$PWD/src/(platform/web/|web_main)" >"$log" 2>&1; then
        sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E 'warning:|error:' | sort -u >&2 || cat "$log" >&2
        status=1
    fi
fi
[ $status -eq 0 ] && echo "-- lint clean"
exit $status
