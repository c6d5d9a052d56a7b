#!/usr/bin/env bash
# Builds Quillora with its tests and runs the whole suite. Installs what it needs
# first (compiler, Qt, fonts, Xvfb and the loopback test peers).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
# Compiler cache entries keyed by paths inside the checkout, so every clone
# (and every CI run) shares them.
export CCACHE_BASEDIR="$PWD"
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev "$@"
