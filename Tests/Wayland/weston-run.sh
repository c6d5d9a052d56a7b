#!/usr/bin/env bash
# Runs a command on a headless Weston of its own, as xvfb-run does on X: no
# GPU (the pixman renderer), a private runtime folder for the compositor's
# socket, the command with WAYLAND_DISPLAY (an absolute path, so it holds
# whatever XDG_RUNTIME_DIR the command gives its own children),
# QT_QPA_PLATFORM=wayland and no DISPLAY; the compositor is stopped when the
# command ends, and the command's exit code is this script's.
#
# Usage: weston-run.sh [--seat MODULE] [--size WxH] -- COMMAND [ARGS...]
#   --seat MODULE  load the tests' seat module (weston_test_seat.so), for a
#                  compositor with a keyboard and a pointer; without it the
#                  compositor has no seat at all, like Weston's headless backend.
set -uo pipefail

seat=
size=1280x1024
while [ $# -gt 0 ]; do
  case "$1" in
    --seat) seat=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: weston-run.sh [--seat MODULE] [--size WxH] -- COMMAND [ARGS...]" >&2; exit 2; }

runtime=$(mktemp -d "${TMPDIR:-/tmp}/weston-run.XXXXXX") || exit 2
chmod 700 "$runtime"
log="$runtime/weston.log"
socket=wayland-test
args=(--backend=headless-backend.so --use-pixman --width="${size%x*}" --height="${size#*x}"
      --socket="$socket" --no-config --idle-time=0)
[ -n "$seat" ] && args+=(--modules="$seat")

XDG_RUNTIME_DIR="$runtime" weston "${args[@]}" >"$log" 2>&1 &
weston=$!
stop() {
  kill "$weston" 2>/dev/null && wait "$weston" 2>/dev/null
  rm -rf "$runtime"
}
trap stop EXIT
trap 'exit 130' INT TERM

for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  if ! kill -0 "$weston" 2>/dev/null; then
    echo "weston-run.sh: weston did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.05
done
[ -S "$runtime/$socket" ] || { echo "weston-run.sh: no compositor socket after 5 s" >&2; cat "$log" >&2; exit 1; }

env -u DISPLAY WAYLAND_DISPLAY="$runtime/$socket" QT_QPA_PLATFORM=wayland "$@"
status=$?
if [ "$status" -ne 0 ]; then
  echo "weston-run.sh: the command ended with $status; the compositor's log:" >&2
  tail -n 40 "$log" >&2
fi
exit "$status"
