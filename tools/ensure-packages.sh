# Installs the Debian packages the build needs when any is missing; sourced by ./check and ./play.
# Usage: ensure_packages pkg...   (apt-get update once, then apt-get install -y; sudo when not root)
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
    "${sudo[@]}" apt-get update -q || { echo "error: apt-get update failed" >&2; return 1; }
    "${sudo[@]}" apt-get install -y -q "${missing[@]}" || { echo "error: could not install ${missing[*]}" >&2; return 1; }
}

# What building Horde needs, for every layer.
HORDE_BUILD_PACKAGES=(
    g++ cmake ninja-build pkg-config
    libsqlite3-dev libbullet-dev librecast-dev
    libpng-dev libjpeg62-turbo-dev
    libcurl4-openssl-dev nlohmann-json3-dev libtomlplusplus-dev
    libsdl2-dev libstb-dev fonts-dejavu-core
)
# What the tests and benchmarks need on top (Xvfb and Mesa for the window tests; cpp-httplib
# for the loopback servers of the web and online tests, and the openssl tool for their
# certificate).
HORDE_TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri libglx-mesa0
    libcpp-httplib-dev openssl)
