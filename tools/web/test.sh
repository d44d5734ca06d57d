#!/usr/bin/env bash
# The browser build's tests: builds the web game (the `web` preset), installs the pinned
# playwright-core from the lock file when missing, and runs the Chromium tests under test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/ensure-packages.sh
ensure_packages "${HORDE_BUILD_PACKAGES[@]}" "${HORDE_WEB_PACKAGES[@]}"
# shellcheck disable=SC2046
ensure_packages $(horde_web_test_packages)
cmake --preset web
cmake --build --preset web -j "${HORDE_WEB_JOBS:-4}"
cd tools/web
if [ ! -d node_modules/playwright-core ]; then
    npm ci --no-audit --no-fund
fi
HORDE_WEB_SITE="$PWD/../../build/web/site" node --test test/
