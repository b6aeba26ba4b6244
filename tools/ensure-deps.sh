#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and test, when they are missing:
# with apt-get as root, through sudo where it exists; otherwise names them and stops.
set -euo pipefail

# What building and playing the game needs: the compiler and build tools, the terminal's and
# the window's libraries (SDL2, the X headers), and the VGA font made at build time from fonts-pc
# by Python's fontTools.
packages=(g++ cmake ninja-build pkg-config libncurses-dev libsdl2-dev libx11-dev python3
    python3-fonttools fonts-pc)
why="the game's build"
# The tests' groups. make check: the unit and game tests (GoogleTest). make test: those and the
# end-to-end tests, which play the game in tmux (strace watching its calls), and in its window
# on an X server of their own (Xvfb) with real key events (xdotool), screenshots (xwd, from
# x11-apps) and the windows' own properties (xprop, xwininfo, xmessage, from x11-utils), with
# and without a window manager (openbox).
check_packages=(libgtest-dev)
test_packages=("${check_packages[@]}" tmux strace xvfb xdotool x11-apps x11-utils openbox)
# Extra groups: the benchmark runs under Python, builds its ncurses reference with the C
# compiler and plays the game through a PulseAudio server of its own (pactl, parec), and in
# its window watches the X server's drawing (Damage) and sends keys (XTEST) through ctypes;
# the Debian package needs dpkg's shared-library tools; the lint, the pinned LLVM tools.
case "${1:-}" in
    check) packages+=("${check_packages[@]}"); why="the unit and game tests" ;;
    test) packages+=("${test_packages[@]}"); why="the tests" ;;
    bench) packages+=("${check_packages[@]}" python3 gcc pulseaudio pulseaudio-utils libx11-6 libxdamage1
        libxtst6 xvfb)
        why="the benchmark" ;;
    deb) packages+=(dpkg-dev file gzip lintian desktop-file-utils appstream)
        why="the Debian package and its checks" ;;
    clang) packages+=(clang); why="the build with Clang" ;;
    lint) packages+=(clang-format-14 clang-tidy-14 python3 git); why="the lint" ;;
    web) packages+=(emscripten chromium python3); command -v npm >/dev/null 2>&1 || packages+=(npm)
        why="the page's build and the browser tests' toolchain (emscripten, chromium, npm)" ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
    tools=(c++ cmake ninja)
    if [ "${1:-}" = test ]; then tools+=(tmux Xvfb xdotool xwd); fi
    for tool in "${tools[@]}"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "Please install: a C++20 compiler, cmake (3.25+), ninja, ncursesw, SDL2," >&2
            echo "Python 3 with fontTools and the font Px_IBM_VGA9.ttf (int10h.org);" >&2
            echo "for the tests GoogleTest, and tmux, Xvfb, xdotool and xwd for the end-to-end ones." >&2
            exit 1
        fi
    done
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != 'install ok installed' ]; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "Please install these Debian packages first, for $why: ${missing[*]}" >&2
    exit 1
fi
# One line says what and why; apt's own output is shown only if it fails.
echo "Installing, for $why: ${missing[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${as_root[@]}" apt-get update -qq &&
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; } \
    </dev/null >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
