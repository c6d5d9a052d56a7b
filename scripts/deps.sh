#!/usr/bin/env bash
# Installs the Debian 12 packages Quillora needs to build, run and test.
# Usage: scripts/deps.sh [run|test]   (default: test, which is a superset)
# Only missing packages are installed; a machine that has everything is left alone.
set -euo pipefail

what=${1:-test}

build_pkgs=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-svg-dev qt6-5compat-dev qt6-image-formats-plugins qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-workerscript
  qml6-module-qtquick-window qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-dialogs qml6-module-qtquick-shapes
  qml6-module-qt5compat-graphicaleffects
  fonts-inter fonts-material-design-icons-iconfont fonts-noto-color-emoji fontconfig
  libgl1-mesa-dri xvfb xauth
)
test_pkgs=(
  qml6-module-qttest
  nginx-light libnginx-mod-nchan
  chrony
  libvips-tools
)

pkgs=("${build_pkgs[@]}")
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
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# Debian starts services from postinst where it can; our tests start their own
# nginx and chrony on loopback ports, so stop any system instance that came up.
for svc in nginx chrony; do
  pkill -x "${svc}" 2>/dev/null || true
  pkill -x chronyd 2>/dev/null || true
done
