# Installs the Debian packages the build needs when any is missing; sourced by ./check and ./play.
# Usage: ensure_packages pkg...   (apt-get update once, then apt-get install -y; sudo when not root)
#
# Another install often holds apt's locks (on a machine that has just booted, the daily updater
# does), so both steps wait up to HORDE_APT_LOCK_WAIT seconds (default 600) for them instead of
# failing at once. apt-get install waits by itself (DPkg::Lock::Timeout); apt-get update does not
# wait for the package lists' lock, so it is tried again while that lock is held.
HORDE_APT_LOCK_WAIT=${HORDE_APT_LOCK_WAIT:-600}
if ! [[ $HORDE_APT_LOCK_WAIT =~ ^[0-9]{1,6}$ ]]; then
    echo "warning: HORDE_APT_LOCK_WAIT='$HORDE_APT_LOCK_WAIT' is not a whole number of seconds; waiting 600 s" >&2
    HORDE_APT_LOCK_WAIT=600
fi

# apt-get update, tried again every 5 s while another program holds the package lists' lock.
apt_update_waiting() {
    local deadline=$((SECONDS + HORDE_APT_LOCK_WAIT))
    local log
    log=$(mktemp) || return 1
    local said=0
    while :; do
        if "$@" apt-get -o DPkg::Lock::Timeout="$HORDE_APT_LOCK_WAIT" update -q 2>"$log"; then
            cat "$log" >&2
            rm -f "$log"
            return 0
        fi
        if ! grep -q 'Could not get lock' "$log" || [ "$SECONDS" -ge "$deadline" ]; then
            cat "$log" >&2
            rm -f "$log"
            return 1
        fi
        if [ "$said" -eq 0 ]; then
            echo "Another program is using apt (its lock is held); waiting up to ${HORDE_APT_LOCK_WAIT} s for it" >&2
            said=1
        fi
        sleep 5
    done
}

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "error: packages ${missing[*]} are missing and this user cannot install them (no sudo)" >&2
            return 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt_update_waiting "${sudo[@]}" || { echo "error: apt-get update failed" >&2; return 1; }
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$HORDE_APT_LOCK_WAIT" install -y -q "${missing[@]}" ||
        { echo "error: could not install ${missing[*]}" >&2; return 1; }
}

# What building Horde needs, for every layer.
HORDE_BUILD_PACKAGES=(
    g++ cmake ninja-build pkg-config
    libsqlite3-dev libbullet-dev librecast-dev
    libpng-dev libjpeg62-turbo-dev
    libcurl4-openssl-dev nlohmann-json3-dev libtomlplusplus-dev libcli11-dev
    libsdl2-dev libstb-dev libtinygltf-dev fonts-dejavu-core
)
# What the tests and benchmarks need on top (Xvfb and Mesa for the window tests; cpp-httplib
# for the loopback servers of the web and online tests, and the openssl tool for their
# certificate).
HORDE_TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri libglx-mesa0
    libcpp-httplib-dev openssl clang-format nodejs)
# The browser build only (`./play web`, tools/web/): Debian's Emscripten with the JavaScript
# parser its optimiser needs, and what building Debian's source packages takes (dpkg-source,
# make, tclsh for SQLite's one-file source); python3 serves the page.
HORDE_WEB_PACKAGES=(emscripten node-acorn dpkg-dev make tcl python3)
# The browser tests on top: Debian's Chromium, driven by the npm package playwright-core.
HORDE_WEB_TEST_PACKAGES=(chromium)
# npm comes with the nodejs that Emscripten brings, except where another nodejs (without npm)
# is installed: Debian's npm then.
horde_web_test_packages() {
    local p=("${HORDE_WEB_TEST_PACKAGES[@]}")
    command -v npm >/dev/null 2>&1 || p+=(npm)
    echo "${p[@]}"
}

# The Khronos glTF validator that the asset test runs: the npm package pinned in
# tools/validator/package-lock.json, installed into tools/validator/node_modules by npm (Debian's
# npm when the machine's Node.js has none of its own).
ensure_validator() {
    local dir
    dir="$(dirname "${BASH_SOURCE[0]}")/validator"
    [ -f "$dir/node_modules/gltf-validator/package.json" ] && return 0
    if ! command -v npm >/dev/null 2>&1; then
        ensure_packages npm || return 1
    fi
    echo "Installing the glTF validator (npm ci in $dir)" >&2
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) ||
        { echo "error: could not install the glTF validator" >&2; return 1; }
}
