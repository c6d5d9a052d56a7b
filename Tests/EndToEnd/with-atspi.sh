#!/bin/sh
# Runs a command as on a desktop with assistive technology on: a private
# session bus, the accessibility bus on it (and its registry) before the
# command starts, and Qt told to publish its accessibility tree.
set -eu
if [ -z "${QUILLORA_ATSPI_SESSION:-}" ]; then
  QUILLORA_ATSPI_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
# A runtime folder of its own: the accessibility bus's socket lives there,
# and two runs at once would otherwise meet on one socket.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null || true; rm -rf "$runtime"' EXIT
# Qt looks for the accessibility bus when the application starts.
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true; do
  i=$((i + 1))
  [ $i -lt 100 ] || { echo "the accessibility bus did not start" >&2; exit 1; }
  sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
