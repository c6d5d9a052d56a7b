#!/usr/bin/env bash
# Builds Quillora with its tests and runs the whole suite, then builds it again
# with AddressSanitizer + UndefinedBehaviorSanitizer (preset "asan") and runs
# the whole suite once more; both must pass. Installs what it needs first
# (compiler, Qt, fonts, Xvfb and the loopback test peers).
#
# QUILLORA_SKIP_ASAN=1 skips the sanitizer leg (for a quick local run).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
# Compiler cache entries keyed by paths inside the checkout, so every clone
# (and every CI run) shares them.
export CCACHE_BASEDIR="$PWD"
# Debug builds name the build folder in their debug info; without this a
# clone in another folder would miss every entry.
export CCACHE_NOHASHDIR=1
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev "$@"

if [ "${QUILLORA_SKIP_ASAN:-0}" != 1 ]; then
  echo "== The suite again under AddressSanitizer + UndefinedBehaviorSanitizer"
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  # The sanitizer options (leak suppressions for system libraries included)
  # come with the test preset.
  ctest --preset asan "$@"
fi
