#!/usr/bin/env bash
# Builds the Release game and writes the README's pictures, docs/screenshots/*.png (1280x720)
# and docs/screenshots/phone/*.png (2400x1080),
# by running docs/screenshots.hs in a window on a fresh save folder with every setting at its
# default. Without a display it runs on a private Xvfb server.
# Usage: tools/screenshots.sh [horde binary]   (default: build/release/horde, built first)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/ensure-packages.sh
ensure_packages "${HORDE_BUILD_PACKAGES[@]}" xvfb xauth libgl1-mesa-dri libglx-mesa0

horde=${1:-}
if [ -z "$horde" ]; then
    cmake --preset release
    cmake --build --preset release --target horde -j "${JOBS:-2}"
    horde=build/release/horde
fi

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# One run a screen size, each on a fresh save folder: the desktop window (every setting at its
# default, 1280x720) into docs/screenshots, and a 20:9 phone's 2400x1080 into
# docs/screenshots/phone.
shoot() {  # size_w size_h out_dir settings_file
    local w=$1 h=$2 out=$3 settings=$4
    rm -rf "$data/save"
    mkdir -p "$out" "$data/save"
    local run=("$horde" --data-dir "$data/save" --settings "$settings"
               script docs/screenshots.hs --window --shots "$out")
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        command -v xvfb-run >/dev/null || { echo "error: no display and no xvfb-run" >&2; exit 1; }
        SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 ${w}x${h}x24 -nolisten tcp" "${run[@]}"
    else
        "${run[@]}"
    fi
    ls -l "$out"/*.png
}
# The settings file does not exist: every setting at its default, a 1280x720 window.
shoot 1280 720 docs/screenshots "$data/no-settings.toml"
printf '[display]\nwidth = 2400\nheight = 1080\n' > "$data/phone.toml"
shoot 2400 1080 docs/screenshots/phone "$data/phone.toml"
