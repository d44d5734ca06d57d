#!/usr/bin/env bash
# Builds the Release game and writes the README's pictures, docs/screenshots/*.png (1280x720),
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
out=docs/screenshots
mkdir -p "$out"
# The settings file does not exist: every setting at its default, a 1280x720 window.
run=("$horde" --data-dir "$data" --settings "$data/no-settings.toml"
     script docs/screenshots.hs --window --shots "$out")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "error: no display and no xvfb-run" >&2; exit 1; }
    SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" "${run[@]}"
else
    "${run[@]}"
fi
ls -l "$out"/*.png
