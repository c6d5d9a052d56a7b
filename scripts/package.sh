#!/usr/bin/env bash
# Builds the Debian package: build/package/quillora_<version>_<arch>.deb.
# Install it with: apt install ./build/package/quillora_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh package
export CCACHE_BASEDIR="$PWD"
# Debug builds name the build folder in their debug info; without this a
# clone in another folder would miss every entry.
export CCACHE_NOHASHDIR=1
cmake --preset package >/dev/null
cmake --build --preset package
(cd build/package && cpack -G DEB)
ls -1 "$PWD"/build/package/quillora_*.deb
