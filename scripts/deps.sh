#!/usr/bin/env bash
# Installs the Debian 12 packages Quillora needs to build, run and test.
# Usage: scripts/deps.sh [run|package|test]   (default: test, which is a superset)
# Only missing packages are installed; a machine that has everything is left alone.
set -euo pipefail

what=${1:-test}

# What the app loads at run time: kept in one list, which the .deb depends on too.
mapfile -t run_pkgs < <(grep -v '^[[:space:]]*\(#\|$\)' "$(dirname "$0")/../packaging/runtime-packages")
build_pkgs=(
  g++ cmake ninja-build ccache pkg-config gzip
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-svg-dev qt6-5compat-dev
  # The app's texts in the user's language: lupdate and lrelease (and the
  # CMake package that runs lrelease), Python for the pseudo-locale and checks.
  qt6-l10n-tools qt6-tools-dev python3
  # Photos scaled down are decoded by libjpeg-turbo directly.
  libjpeg62-turbo-dev
  "${run_pkgs[@]}"
  # Desktop integration: the screen saver over D-Bus.
  libqt6dbus6
  # Whether a Wayland compositor has a seat, asked before Qt connects.
  libwayland-dev
  # The caption service key in the desktop's keyring (Secret Service).
  qtkeychain-qt6-dev libqt6keychain1
  fontconfig libgl1-mesa-dri xvfb xauth
)
# Building the Debian package: dpkg-shlibdeps and file(1) for CPack.
package_pkgs=(dpkg-dev file)
test_pkgs=(
  qml6-module-qttest
  nginx-light libnginx-mod-nchan
  chrony
  libvips-tools
  # A thumbnail the desktop's own thumbnailer makes, read from the shared cache.
  libgdk-pixbuf2.0-bin
  # Japanese glyphs for the screens photographed in Japanese (a Japanese
  # desktop has its own fonts; the app's font has no kana or kanji).
  fonts-ipafont-gothic
  # The history benchmark's reference: the same query in the sqlite3 shell.
  sqlite3
  # The real desktop in the tests: GLib's gio, a private session bus, a
  # keyring answering the Secret Service API on it.
  libglib2.0-bin dbus gnome-keyring
  # A 192-dpi desktop on Xvfb: Xft.dpi set in the X resources (xrdb).
  x11-xserver-utils
  # The desktop tests again on Wayland: a headless Weston (no GPU), the seat
  # the tests give it (a module built against libweston; its keyboard's keymap
  # from xkb-data), and another program's copy and paste (wl-clipboard).
  weston libweston-10-dev xkb-data wl-clipboard
  # The app as assistive technology sees it: the accessibility bus and its
  # registry, the AT-SPI client in Python, key presses sent to the X server.
  at-spi2-core python3-pyatspi xdotool
  # The installed files and the package, checked by the desktop's own tools.
  desktop-file-utils appstream lintian man-db "${package_pkgs[@]}"
)

pkgs=("${build_pkgs[@]}")
[ "$what" = package ] && pkgs+=("${package_pkgs[@]}")
[ "$what" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
# Install without starting services: the tests run their own nginx and chrony on
# loopback ports, and a user's own servers are not ours to start or stop.
# invoke-rc.d asks policy-rc.d; 101 means "not now". Ours is removed afterwards
# unless one was there before.
policy=/usr/sbin/policy-rc.d
own_policy=
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  own_policy=1
fi
cleanup() { if [ -n "$own_policy" ]; then $SUDO rm -f "$policy"; fi; }
trap cleanup EXIT
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
