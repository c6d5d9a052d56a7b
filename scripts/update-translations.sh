#!/usr/bin/env bash
# Brings the TS files in Sources/App/Resources/Translations up to date with the
# texts in the sources: new texts are added unfinished, texts gone are dropped.
# Usage: scripts/update-translations.sh [lupdate options…]
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
[ -x "$lupdate" ] || lupdate=$(command -v lupdate6 || command -v lupdate)
exec "$lupdate" -locations none -no-obsolete "$@" Sources/App \
  -ts Sources/App/Resources/Translations/quillora_*.ts
