#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
# Usage: scripts/deps.sh [build|run|look|pdf|bench|fuzz|measure|package|debcheck|locale] ...
# "locale" also generates the German locale de_DE.UTF-8 that the tests run under once more.
set -euo pipefail

german=0
packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-translations-l10n libgl-dev libpng-dev
          libspng-dev libjpeg-dev libtiff-dev  # the PNG, JPEG and TIFF readers
          libturbojpeg0-dev  # the tests write JPEGs through TurboJPEG
          desktop-file-utils)  # the install test validates the desktop entry
for what in "$@"; do
    case "$what" in
        build) ;;
        run) packages+=(xvfb xauth) ;;
        look) packages+=(xvfb xauth imagemagick xdotool poppler-utils openbox x11-utils) ;;  # screenshots with a window manager (scripts/screenshots.sh), printouts as PNG
        pdf) packages+=(poppler-utils) ;;  # the printed-page tests read the PDF back
        bench) packages+=(libopencv-dev) ;;
        fuzz) packages+=(clang libclang-rt-dev) ;;
        measure) packages+=(time) ;;
        package) packages+=(dpkg-dev file) ;;  # cpack -G DEB with dpkg-shlibdeps
        debcheck) packages+=(dpkg-dev file debootstrap) ;;  # scripts/check-deb.sh
        locale) packages+=(locales); german=1 ;;
        *) echo "deps.sh: unknown set '$what'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's locales package ships no compiled locale but C.UTF-8; a German desktop's one is made here.
if [ "$german" -eq 1 ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "Generating the locale de_DE.UTF-8"
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 ||
        echo "deps.sh: could not generate de_DE.UTF-8" >&2
fi
