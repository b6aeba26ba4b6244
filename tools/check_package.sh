#!/usr/bin/env bash
# Builds the Debian package in a configured and built tree and checks it as Debian would:
# lintian with no error and no warning, the desktop entry and the AppStream entry validated
# as shipped, the files where the policy for games puts them, the font credited in the
# copyright file, and the committed icons exactly as tools/icons/make_icons.py makes them.
#
# usage: tools/check_package.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CPackConfig.cmake" ]; then
    echo "usage: $0 BUILD_DIR (a configured build tree of the game)" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."

failures=0
fail() {
    echo "check_package: $*" >&2
    failures=$((failures + 1))
}
# Runs a validator and counts it as failed if it fails or prints anything at all, since
# desktop-file-validate reports warnings and hints with a success status.
silent_pass() {
    local output
    if ! output=$("$@" 2>&1) || [ -n "$output" ]; then
        printf '%s\n' "$output"
        fail "$1 does not pass cleanly"
    fi
}

echo "== cpack -G DEB in $build"
cpack_log=$(cd "$build" && cpack -G DEB 2>&1) || {
    printf '%s\n' "$cpack_log"
    exit 1
}
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$cpack_log" | tail -n 1)
[ -f "$deb" ] || {
    printf '%s\n' "$cpack_log"
    echo "check_package: cpack named no package" >&2
    exit 1
}
echo "$deb"

echo "== lintian"
lintian_args=(--fail-on 'error,warning' --display-info --pedantic)
[ "$(id -u)" -eq 0 ] && lintian_args+=(--allow-root)
lintian "${lintian_args[@]}" "$deb" || fail "lintian reports errors or warnings"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/tree"

echo "== SDL2"
# The game loads SDL2 at run time: the package depends on it, the program does not link it.
# Each output read whole: under pipefail a grep -q ending the pipe early reads as a failure.
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *'libsdl2-2.0-0 (>= '* ]] ||
    fail "the package does not depend on libsdl2-2.0-0: $depends"
needed=$(readelf -d "$root/tree/usr/games/mistero" | grep NEEDED)
[[ $needed != *libSDL2* ]] ||
    fail "/usr/games/mistero links SDL2, which it should load only when it needs it"

echo "== desktop-file-validate"
silent_pass desktop-file-validate "$root"/tree/usr/share/applications/*.desktop

# Started from a menu, the game is found by its path: /usr/games is not on every PATH.
grep -qx 'Exec=/usr/games/mistero' "$root"/tree/usr/share/applications/*.desktop ||
    fail "the desktop entry does not start /usr/games/mistero"

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net --pedantic "$root"/tree/usr/share/metainfo/*.metainfo.xml ||
    fail "appstreamcli reports errors or warnings"
# The tree as a whole: the metainfo's launchable must name the desktop entry shipped.
appstreamcli validate-tree --no-net --pedantic "$root/tree" ||
    fail "the AppStream tree does not validate"

echo "== layout"
expected=(usr/games/mistero usr/share/man/man6/mistero.6.gz usr/share/doc/mistero/copyright
    usr/share/doc/mistero/changelog.gz usr/share/doc/mistero/quirks.md.gz
    usr/share/applications/io.github.mistero.desktop
    usr/share/metainfo/io.github.mistero.metainfo.xml)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/mistero.png")
done
for path in "${expected[@]}"; do
    [ -f "$root/tree/$path" ] || fail "the package lacks /$path"
done
# Every file is 0644 or 0755, and only the game is executable.
while read -r mode path; do
    case "$mode:$path" in
        755:./usr/games/mistero | 644:*) ;;
        *) fail "/${path#./} has mode $mode" ;;
    esac
done < <(cd "$root/tree" && find . -type f -printf '%m %p\n')

# The binary carries the font's glyphs, so the copyright file must credit the font.
copyright="$root/tree/usr/share/doc/mistero/copyright"
for credit in 'Copyright: 2015-2016 VileR' 'License: CC-BY-SA-4.0' 'Px437 IBM VGA 9x16' \
    'https://int10h.org/oldschool-pc-fonts/' 'Attribution-ShareAlike 4.0 International' \
    'License: Expat'; do
    grep -qF -- "$credit" "$copyright" || fail "the copyright file lacks: $credit"
done
# The game's own licence, line for line as in LICENSE.
while IFS= read -r line; do
    [ -z "$line" ] || grep -qxF -- " $line" "$copyright" ||
        fail "the copyright file's Expat text differs from LICENSE at: $line"
done < <(sed -n '/^Permission/,$p' LICENSE)

echo "== icons"
python3 tools/icons/make_icons.py "$root/icons"
diff -r "$root/icons" packaging/icons/hicolor >/dev/null ||
    fail "packaging/icons differ from what tools/icons/make_icons.py makes: run it again"

if [ "$failures" -ne 0 ]; then
    echo "check_package: $failures problem(s) with $deb" >&2
    exit 1
fi
echo "check_package: $deb is clean"
