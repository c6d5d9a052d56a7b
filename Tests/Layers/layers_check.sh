#!/usr/bin/env bash
# The layers of the source tree: Bases, Platform and Services at the bottom,
# Views over them, and the composition roots in App/ (the app's launch and the
# command line) on top. Nothing below the screens includes a screen or a
# composition root, and the screens know the shared services holder
# (Services/AppServices.h), never the roots that build it.
set -uo pipefail
src="${1:?usage: layers_check.sh SOURCE_DIR}"
cd "$src" || exit 2

status=0
check() { # layer, pattern of forbidden includes, why
  local layer="$1" forbidden="$2" why="$3" hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($forbidden)/" "$layer" \
           --include='*.h' --include='*.cpp' || true)
  if [ -n "$hits" ]; then
    echo "$layer reaches up ($why):"
    echo "$hits"
    status=1
  fi
}
check Bases    'App|Views' "the bases know no screen or composition root"
check Platform 'App|Views' "the platform seam knows no screen or composition root"
check Services 'App|Views' "services know no screen or composition root"
check Views    'App'       "screens know their services, not the composition roots"
[ "$status" -eq 0 ] && echo "layers: every include points down"
exit "$status"
