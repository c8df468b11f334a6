#!/usr/bin/env bash
# Takes the README's screenshots of the workbench's windows, each at the place it opens, at
# QT_SCALE_FACTOR 1 and 2, under a virtual X server with a window manager (openbox), in German.
# Usage: scripts/screenshots.sh [OUTPUT_FOLDER]   (default: docs/fenster)
# Checks on the way that no window lies outside the screen, and fails if one does.
# The pictures are opened from /home/schueler/Bilder, so that the shots show a neutral path: run
# as root, the script gives itself a private /home for that (nothing outside it is touched).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/fenster}")"

if [ -z "${VORLIX_SHOTS_INSIDE:-}" ]; then
    "$root/scripts/deps.sh" build look locale
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j "$(nproc)" --target vorlix
    if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null; then
        exec env VORLIX_SHOTS_INSIDE=1 unshare -m "$0" "$out"
    fi
    echo "screenshots.sh: not root, the shots show a temporary folder in place of /home/schueler" >&2
    exec env VORLIX_SHOTS_INSIDE=1 "$0" "$out"
fi

work="$(mktemp -d)"
if [ "$(id -u)" -eq 0 ]; then
    mount -t tmpfs tmpfs /home
    export HOME=/home/schueler
else
    export HOME="$work/schueler"
fi
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The pictures: a sample, and a colour photograph wider than 1200 pixels (a retina, CC0 by
# Mikael Häggström, as Debian's python3-skimage ships it; only unpacked, not installed).
mkdir -p "$HOME/Bilder" "$out"
cp "$root/samples/formen.bmp" "$HOME/Bilder/"
mkdir -m 777 "$work/dl"  # apt fetches as its own user, into a folder it may write
chmod 755 "$work"
(cd "$work/dl" && apt-get download -qq python3-skimage >/dev/null && dpkg-deb -x python3-skimage_*.deb ../skimage)
cp "$work/skimage/usr/lib/python3/dist-packages/skimage/data/retina.jpg" "$HOME/Bilder/netzhaut.jpg"

export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de
export XDG_CONFIG_HOME="$HOME/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
vorlix="$root/build/app/vorlix"
failed=0

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
# Waits until a window whose title matches shows, and prints its id.
wait_for() {
    for _ in $(seq 100); do
        local id
        id="$(visible "$1" | head -1)"
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    echo "screenshots.sh: no window '$1' appeared" >&2
    return 1
}
# Every window the window manager shows lies within the screen, its frame's title bar included.
check_inside() {
    local id x y w h
    for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        x=$X y=$Y w=$WIDTH h=$HEIGHT
        if [ "$x" -lt 0 ] || [ "$y" -lt 16 ] || [ $((x + w)) -gt "$screen_w" ] || [ $((y + h)) -gt "$screen_h" ]; then
            echo "screenshots.sh: '$(xdotool getwindowname "$id")' at ${x},${y} ${w}x${h} leaves the ${screen_w}x${screen_h} screen ($1)" >&2
            failed=1
        fi
    done
}
shot() {
    sleep 0.6
    check_inside "$1"
    import -window root "$work/shot.png"
    # The black around the windows is the empty desktop: cut away, and a palette keeps it small.
    convert "$work/shot.png" -trim +repage -colors 256 PNG8:"$out/$1-${scale}x.png"
}
main_key() {
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$@"
}
close() {
    local id
    for id in $(visible "$1"); do
        xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
        xdotool key --clearmodifiers Escape 2>/dev/null || true
    done
    sleep 0.3
}
start_app() {
    "$vorlix" "$@" >"$work/vorlix.log" 2>&1 &
    app=$!
    pids+=("$app")
}

for scale in 1 2; do
    screen_w=$((1600 * scale)) screen_h=$((1000 * scale))
    display=":$((90 + scale))"
    Xvfb "$display" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY="$display"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    export QT_SCALE_FACTOR="$scale"
    rm -rf "$XDG_CONFIG_HOME"

    start_app "$HOME/Bilder/formen.bmp"
    main="$(wait_for 'formen.bmp - Vorlix')"
    shot hauptfenster
    main_key ctrl+r; wait_for '^Rechenweg$' >/dev/null; shot rechenweg; close '^Rechenweg$'
    main_key ctrl+h; wait_for '^Histogramm$' >/dev/null; shot histogramm; close '^Histogramm$'
    # A profile dragged along the picture's first row of shapes (the bars and the view's frame are
    # about 130 pixels high, the shapes' middle 75 pixels below the picture's top).
    main_key alt+e; sleep 0.3; xdotool key l; wait_for '^Linienprofil$' >/dev/null
    eval "$(xdotool getwindowgeometry --shell "$main")"
    row_y=$((Y + 205 * scale)); from_x=$((X + 10 * scale))
    xdotool mousemove "$from_x" "$row_y" mousedown 1 sleep 0.2 mousemove "$((from_x + 200 * scale))" "$row_y" \
        sleep 0.2 mousemove "$((from_x + 460 * scale))" "$row_y" sleep 0.2 mouseup 1
    shot linienprofil; close '^Linienprofil$'
    main_key ctrl+k; wait_for '^Vorlix$' >/dev/null; shot segmente; xdotool key Return; sleep 0.3
    main_key ctrl+shift+k; shot segmente-farbig; main_key ctrl+shift+k
    main_key ctrl+l; wait_for '^Protokoll$' >/dev/null; shot protokoll; close '^Protokoll$'
    main_key F1; wait_for '^Hilfe zur Operation$' >/dev/null; shot hilfe; close '^Hilfe zur Operation$'
    main_key ctrl+u; wait_for '^Pixelumgebung$' >/dev/null; shot pixelumgebung; close '^Pixelumgebung$'
    main_key ctrl+m; sleep 0.3; main_key ctrl+m; wait_for '^Bild Matrix' >/dev/null; shot matrix; close '^Bild Matrix'
    main_key alt+b; sleep 0.3; xdotool key b; wait_for '^Faltmatrix$' >/dev/null; shot bildeinstellungen
    close '^Faltmatrix$'
    main_key alt+f; sleep 0.3; xdotool key e; wait_for '^Eigene Faltmatrix$' >/dev/null; shot eigene-faltmatrix
    close '^Eigene Faltmatrix$'
    main_key alt+question; sleep 0.3; xdotool key o; wait_for '^Info über Vorlix$' >/dev/null; shot info
    close '^Info über Vorlix$'
    kill "$app"; wait "$app" 2>/dev/null || true

    # A photograph, grey on opening, after Sobel horizontal and the grey-level stretch.
    start_app "$HOME/Bilder/netzhaut.jpg"
    main="$(wait_for 'netzhaut.jpg - Vorlix')"
    # The Sobel's edges are faint at the multiplier 0.11: stretched, then the whole photo fitted in.
    main_key alt+f; sleep 0.3; xdotool key s; sleep 1
    main_key alt+b; sleep 0.3; xdotool key l; sleep 1
    main_key alt+a; sleep 0.3; xdotool key e; sleep 0.5
    shot foto-sobel
    kill "$app"; wait "$app" 2>/dev/null || true
done

[ "$failed" -eq 0 ] || { echo "screenshots.sh: a window left the screen (see above)" >&2; exit 1; }
echo "Screenshots in $out"
