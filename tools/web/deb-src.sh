# Makes Debian's source packages reachable for `apt-get source`: a deb-src entry for every deb
# entry already configured (same archive, suites, components and key), then apt-get update.
# Sourced by tools/web/build-deps.sh; needs root (or sudo) only the first time.
horde_deb_src_ready() {
    apt-get source --print-uris zlib >/dev/null 2>&1
}

horde_add_deb_src() {
    horde_deb_src_ready && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    local out=/etc/apt/sources.list.d/horde-deb-src.sources
    local tmp
    tmp=$(mktemp) || return 1
    # deb822 files: each stanza of Types: deb is copied with Types: deb-src.
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        [ "$f" = "$out" ] && continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ && /deb\.debian\.org|debian\.org/ {
                 gsub(/(^|\n)#[^\n]*/, "")
                 sub(/Types:[^\n]*/, "Types: deb-src")
                 print
             }' "$f" >>"$tmp"
    done
    # One-line entries in sources.list: the same line with deb-src.
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep -E 'debian\.org' |
            sed -E 's/^deb[[:space:]]/deb-src /' >"$tmp.list" || true
        if [ -s "$tmp.list" ]; then
            "${sudo[@]}" cp "$tmp.list" /etc/apt/sources.list.d/horde-deb-src.list
        fi
        rm -f "$tmp.list"
    fi
    if [ -s "$tmp" ]; then
        "${sudo[@]}" cp "$tmp" "$out"
        "${sudo[@]}" chmod 644 "$out"
    fi
    rm -f "$tmp"
    echo "Added Debian source entries for apt-get source; updating the package lists" >&2
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q >&2 || return 1
    horde_deb_src_ready || { echo "error: apt-get source still finds no Debian sources" >&2; return 1; }
}
