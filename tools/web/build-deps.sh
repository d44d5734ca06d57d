#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, Bullet, Recast/Detour, SQLite, libpng,
# zlib, libjpeg-turbo) for WebAssembly from Debian's own source packages, at the versions the
# desktop build uses, and copies the header-only libraries (nlohmann-json, toml++, CLI11, stb)
# from the installed Debian packages. Nothing is fetched from anywhere but Debian's archive.
#
# Usage: tools/web/build-deps.sh OUT.cmake
#   Writes OUT.cmake: the install prefixes of every library, for the web CMake preset.
#
# The cache lives outside the checkout (HORDE_WEB_CACHE, default ~/.cache/horde-web): one
# folder per Emscripten version and source package version, so a second build, from any clone,
# reuses what the first one built. A folder is only used once its build finished (.done).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: build-deps.sh OUT.cmake}
# shellcheck source=tools/web/deb-src.sh
source "$here/deb-src.sh"

command -v emcc >/dev/null || { echo "error: emcc is missing (Debian's emscripten package)" >&2; exit 1; }
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emver=$(emcc -dumpversion)
cache=${HORDE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/horde-web}
root="$cache/emscripten-$emver"
mkdir -p "$root"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
# Builds whose install steps write relative paths land in the cache, never in a checkout.
cd "$root"
jobs=${HORDE_WEB_JOBS:-4}

# The source version of the Debian package that the desktop build uses.
source_version() {
    dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null ||
        { echo "error: $1 is not installed; the desktop build's packages come first" >&2; return 1; }
}

# The source versions to try, best first: the installed one when the archive still lists it,
# then the other Debian revisions of the same upstream version, newest first (a security update
# may have replaced the installed one, and a mirror may lack the newest one's files).
candidate_versions() {
    local pkg=$1 want=$2
    local have
    have=$(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
    if grep -qxF "$want" <<<"$have"; then echo "$want"; fi
    local upstream=${want%-*}
    local v
    for v in $have; do
        if [ "${v%-*}" = "$upstream" ] && [ "$v" != "$want" ]; then echo "$v"; fi
    done | sort -r -V
    return 0
}

# Unpacks source package $1 at version $2 into a fresh work folder; prints the source tree.
unpack() {
    local pkg=$1 ver=$2 work=$3
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get source -q "$pkg=$ver" >"$work/apt-source.log" 2>&1) ||
        { cat "$work/apt-source.log" >&2; echo "error: apt-get source $pkg=$ver failed" >&2; return 1; }
    local tree
    tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
    [ -n "$tree" ] || { echo "error: apt-get source $pkg gave no source tree" >&2; return 1; }
    echo "$tree"
}

# emcmake cmake with a static, release build installed into $prefix.
cmake_build() {
    local src=$1 prefix=$2 bld=$3
    shift 3
    emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"$bld.log" 2>&1 &&
        cmake --build "$bld" -j "$jobs" >>"$bld.log" 2>&1 &&
        cmake --install "$bld" >>"$bld.log" 2>&1 ||
        { tail -n 40 "$bld.log" >&2; echo "error: building $src failed (log: $bld.log)" >&2; return 1; }
}

# One library: $1 source package, $2 installed binary package that names the version, then the
# build function. Skips the work when the versioned prefix is complete.
prefixes=()
folder_of() { echo "$root/$1-${2//[^A-Za-z0-9.+~-]/_}"; }
library() {
    local pkg=$1 bin=$2 fn=$3
    local installed
    installed=$(source_version "$bin")
    local prefix
    prefix=$(folder_of "$pkg" "$installed")
    if [ ! -f "$prefix/.done" ]; then
        horde_add_deb_src
        local v found=""
        local versions
        versions=$(candidate_versions "$pkg" "$installed")
        # A revision built earlier is reused before anything is fetched.
        for v in $versions; do
            if [ -f "$(folder_of "$pkg" "$v")/.done" ]; then
                found=$v
                break
            fi
        done
        if [ -z "$found" ]; then
            local work="$root/work-$pkg" src=""
            for v in $versions; do
                if src=$(unpack "$pkg" "$v" "$work" 2>/dev/null); then
                    found=$v
                    break
                fi
            done
            if [ -z "$found" ]; then
                rm -rf "$work"
                if [ "${optional:-0}" = 1 ]; then
                    echo "web deps: warning: no Debian source of $pkg ${installed%-*} could be fetched; building without it" >&2
                    return 0
                fi
                echo "error: no Debian source of $pkg ${installed%-*} could be fetched" >&2
                return 1
            fi
            [ "$found" = "$installed" ] ||
                echo "web deps: $pkg $installed is not in the archive; building $found" >&2
            echo "web deps: building $pkg $found for WebAssembly" >&2
            prefix=$(folder_of "$pkg" "$found")
            rm -rf "$prefix"
            "$fn" "$src" "$prefix" "$work/build"
            touch "$prefix/.done"
            rm -rf "$work"
        fi
        prefix=$(folder_of "$pkg" "$found")
    fi
    echo "web deps: $pkg $(basename "$prefix") ready" >&2
    prefixes+=("$prefix")
}

# zlib's own configure script (Debian's source drops the files its CMake build lists).
build_zlib() {
    local src=$1 prefix=$2 bld=$3
    { (cd "$src" && emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j "$jobs" libz.a && emmake make install); } >"$bld.log" 2>&1 ||
        { tail -n 40 "$bld.log" >&2; echo "error: building zlib failed (log: $bld.log)" >&2; return 1; }
}
build_png() {
    local z="${prefixes[0]}"
    cmake_build "$1" "$2" "$3" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$z" -DZLIB_INCLUDE_DIR="$z/include" \
        -DZLIB_LIBRARY="$z/lib/libz.a" -DCMAKE_FIND_ROOT_PATH="$z"
}
# wasm32's sizes are given: CMake's size probe misreads them through Emscripten.
build_jpeg() {
    cmake_build "$1" "$2" "$3" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
        -DHAVE_SIZE_T=1 -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=1 -DUNSIGNED_LONG=4
    # Its install step leaves the static library out under Emscripten.
    if [ ! -f "$2/lib/libjpeg.a" ]; then
        mkdir -p "$2/lib"
        cp "$(find "$3" -name libjpeg.a | head -n1)" "$2/lib/libjpeg.a"
    fi
}
build_bullet() {
    cmake_build "$1" "$2" "$3" -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
        -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
        -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DLIB_SUFFIX= -DCMAKE_INSTALL_LIBDIR=lib
}
build_recast() {
    cmake_build "$1" "$2" "$3" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
        -DRECASTNAVIGATION_EXAMPLES=OFF -DCMAKE_INSTALL_LIBDIR=lib
}
build_sdl2() {
    cmake_build "$1" "$2" "$3" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DCMAKE_INSTALL_LIBDIR=lib
}
# SQLite's source tree makes its one-file amalgamation with tclsh and a host compiler; that file
# is then compiled for WebAssembly (single-threaded, no loadable extensions).
build_sqlite() {
    local src=$1 prefix=$2 bld=$3
    mkdir -p "$bld" "$prefix/include" "$prefix/lib"
    { (cd "$bld" && "$src/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null) &&
        emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
            -c "$bld/sqlite3.c" -o "$bld/sqlite3.o" &&
        emar rcs "$prefix/lib/libsqlite3.a" "$bld/sqlite3.o" &&
        cp "$bld/sqlite3.h" "$bld/sqlite3ext.h" "$prefix/include/"; } >"$bld.log" 2>&1 ||
        { tail -n 40 "$bld.log" >&2; echo "error: building SQLite failed (log: $bld.log)" >&2; return 1; }
}

library zlib zlib1g-dev build_zlib
library libpng1.6 libpng-dev build_png
library libjpeg-turbo libjpeg62-turbo-dev build_jpeg
library sqlite3 libsqlite3-dev build_sqlite
library bullet libbullet-dev build_bullet
# Recast/Detour: where this machine's archive cannot give its source, the build goes on with
# straight-line navigation (platform/navigation/straight/) and says so.
optional=1 library recastnavigation librecast-dev build_recast
have_recast=OFF
for p in "${prefixes[@]}"; do
    case "$(basename "$p")" in recastnavigation-*) have_recast=ON ;; esac
done
library libsdl2 libsdl2-dev build_sdl2

# Header-only libraries (and tinygltf's one header, compiled by cmake/web.cmake): the installed
# Debian headers, copied so that no host include folder
# reaches the WebAssembly compiler.
hver=""
for p in nlohmann-json3-dev libtomlplusplus-dev libcli11-dev libstb-dev libtinygltf-dev; do
    hver+="$(source_version "$p")_"
done
headers="$root/headers-$(printf '%s' "$hver" | md5sum | cut -c1-12)"
if [ ! -f "$headers/.done" ]; then
    rm -rf "$headers"
    mkdir -p "$headers/include"
    cp -r /usr/include/nlohmann /usr/include/toml++ /usr/include/CLI /usr/include/stb \
        /usr/include/tiny_gltf.h "$headers/include/"
    touch "$headers/.done"
fi
prefixes+=("$headers")

tmp="$out.tmp"
{
    echo "# Written by tools/web/build-deps.sh: the WebAssembly libraries' install prefixes."
    printf 'set(HORDE_WEB_PREFIXES'
    printf ' "%s"' "${prefixes[@]}"
    printf ')\n'
    echo "set(HORDE_WEB_HAVE_RECAST $have_recast)"
} >"$tmp"
mv "$tmp" "$out"
echo "web deps: ready in $root" >&2
