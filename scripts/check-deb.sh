#!/usr/bin/env bash
# Builds the Debian package and installs it into a fresh Debian 12 made with debootstrap in a
# folder outside the checkout, then checks there what a student's machine does with it: the
# declared dependencies suffice, both programs run, the desktop entry is valid and bitmaps open
# with it. Needs root (debootstrap, chroot) and the Debian mirror this machine's apt sources name
# (or VORLIX_DEBIAN_MIRROR); takes a few minutes.
# Usage: scripts/check-deb.sh [FOLDER]   (default /tmp/vorlix-deb-check, removed at the end
# unless VORLIX_KEEP_CHROOT=1)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build debcheck

root=${1:-/tmp/vorlix-deb-check}

# The mirror of bookworm's main archive as this machine's apt sources name it: machines reach the
# archive only as their sources say, so no host is written here. One-line sources
# (sources.list, *.list: "deb [options] URI SUITE COMPONENT...") and deb822 ones (*.sources:
# stanzas of Types, URIs, Suites, Enabled); apt reads no other file names.
apt_mirror() {
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && files+=("$f")
    done
    [ "${#files[@]}" -gt 0 ] || return 1
    awk '
        function has(list, word,   n, i, w) { n = split(list, w, /[ \t]+/); for (i = 1; i <= n; i++) if (w[i] == word) return 1; return 0 }
        function stanza() {
            if (types != "" && has(types, "deb") && has(suites, "bookworm") && enabled != "no" && uris != "") {
                split(uris, u, /[ \t]+/); print u[1]; found = 1; exit
            }
            types = uris = suites = enabled = ""
        }
        FNR == 1 { if (deb822) stanza(); deb822 = FILENAME ~ /\.sources$/ }
        /^[ \t]*#/ { next }
        deb822 && /^[ \t]*$/ { stanza(); next }
        deb822 {
            key = tolower($1); sub(/:$/, "", key); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
            if (key == "types") types = value; else if (key == "uris") uris = value
            else if (key == "suites") suites = value; else if (key == "enabled") enabled = tolower(value)
            next
        }
        $1 == "deb" {
            i = 2
            if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
            if ($(i + 1) == "bookworm") { print $i; found = 1; exit }
        }
        END { if (!found && deb822) stanza() }
    ' "${files[@]}" | head -n 1 | grep .
}
mirror=${VORLIX_DEBIAN_MIRROR:-$(apt_mirror)} || {
    echo "check-deb: no bookworm source in /etc/apt/sources.list or /etc/apt/sources.list.d; set VORLIX_DEBIAN_MIRROR" >&2
    exit 2
}
sample=/usr/share/vorlix/samples/formen.bmp

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_BUILD_BENCH=OFF
cmake --build build -j "$(nproc)" --target vorlix vorlix-cli vorlix_icons
rm -f build/vorlix_*.deb
(cd build && cpack -G DEB)
deb=$(echo build/vorlix_*.deb)

cleanup() {
    mountpoint -q "$root/proc" && umount "$root/proc"
    [ "${VORLIX_KEEP_CHROOT:-0}" = 1 ] || rm -rf --one-file-system "$root"
}
trap cleanup EXIT
rm -rf --one-file-system "$root"
echo "== debootstrap bookworm into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || { tail -20 "$root.log"; exit 1; }
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
apt_install() { in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"; }

failures=0
check() {  # check WHAT COMMAND...: runs COMMAND and reports
    local what=$1; shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

in_root apt-get update -qq
# A desktop system has the tool that keeps the MIME cache; installing the package must update it.
apt_install desktop-file-utils >/dev/null
# Without recommended packages: what the package declares must be enough.
apt_install "/tmp/$(basename "$deb")"

check "vorlix-cli --version" test "$(in_root vorlix-cli --version)" = "vorlix-cli 1.0"
check "vorlix-cli labels the installed sample" \
    test "$(in_root vorlix-cli "$sample" /tmp/teile.bmp opening label-components)" = \
    "Es wurden insgesamt 14 Segmente entdeckt"
rm -f "$root/tmp/out.pdf"
check "vorlix --print-to-pdf (offscreen)" \
    in_root env QT_QPA_PLATFORM=offscreen vorlix --print-to-pdf /tmp/out.pdf "$sample"
check "the printout is a PDF" test "$(head -c 5 "$root/tmp/out.pdf" 2>/dev/null)" = "%PDF-"
check "desktop entry is valid" in_root desktop-file-validate /usr/share/applications/vorlix.desktop
check "image/bmp opens with vorlix.desktop" \
    grep -q '^image/bmp=.*vorlix\.desktop' "$root/usr/share/applications/mimeinfo.cache"
check "application icon in hicolor" test -s "$root/usr/share/icons/hicolor/32x32/apps/vorlix.png"
check "German Qt translations" test -s "$root/usr/share/qt6/translations/qtbase_de.qm"

# The window on a real X server, through Qt's xcb plugin.
apt_install xvfb xauth >/dev/null
check "vorlix starts on X (xcb) and stays up" in_root env QT_QPA_PLATFORM=xcb xvfb-run -a sh -c \
    "vorlix $sample 2>/tmp/vorlix.err & pid=\$!; sleep 3; kill -0 \$pid && kill \$pid"
if [ -s "$root/tmp/vorlix.err" ]; then sed 's/^/     stderr: /' "$root/tmp/vorlix.err"; fi

echo "Depends: $(dpkg-deb -f "$deb" Depends)"
[ "$failures" -eq 0 ] && echo "check-deb: all checks passed" || { echo "check-deb: $failures failed"; exit 1; }
