#!/bin/sh
# Runs a command on the X server in DISPLAY with the desktop's font DPI set in
# the X resources (Xft.dpi), as GNOME's and KDE's scaling settings do: Qt then
# gives the screen its own device pixel ratio (192 dpi: 2), no QT_SCALE_FACTOR.
# The server must not reset when its last client leaves (Xvfb -noreset), or
# the resource is gone before the command connects.
#
# Usage: with-xft-dpi.sh DPI COMMAND [ARGS...]
set -eu
dpi=$1
shift
printf 'Xft.dpi: %s\n' "$dpi" | xrdb -nocpp -merge
exec "$@"
