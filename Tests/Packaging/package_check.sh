#!/usr/bin/env bash
# The installed app and its Debian package, checked with the desktop's and
# Debian's own tools: the tree `cmake --install` makes, desktop-file-validate
# and appstreamcli on it, then the .deb (dpkg-deb, lintian), installed into a
# root of its own with dpkg, started from there, found by xdg-mime through its
# desktop entry, its man page read with man, and removed without a trace.
# Usage: package_check.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. cmake --install into a DESTDIR.
dest="$work/destdir"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
id=app.quillora.Quillora
expected=(
  usr/bin/quillora
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/man/man1/quillora.1.gz
  usr/share/doc/quillora/copyright
  usr/share/doc/quillora/changelog.gz
)
for name in $id $id.AppIcon_1 $id.AppIcon_2 $id.AppIcon_3; do
  expected+=(usr/share/icons/hicolor/scalable/apps/$name.svg)
  for size in 16 22 24 32 48 64 128 256 512; do
    expected+=(usr/share/icons/hicolor/${size}x${size}/apps/$name.png)
  done
done
for f in "${expected[@]}"; do
  [ -f "$dest/$f" ] || fail "missing $f"
done
# Nothing else: no test, benchmark or helper program is installed.
extra=$(cd "$dest" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "unexpected files installed: $extra"
file "$dest/usr/share/icons/hicolor/512x512/apps/$id.png" | grep -q '512 x 512' || fail "512 px icon is not 512 px"
grep -q '^Exec=quillora %u$' "$dest/usr/share/applications/$id.desktop" || fail "Exec line"
grep -q '^MimeType=x-scheme-handler/vexlo;$' "$dest/usr/share/applications/$id.desktop" || fail "MimeType line"
desktop-file-validate "$dest/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$dest/usr/share/metainfo/$id.metainfo.xml"
echo "install tree: ${#expected[@]} files, desktop entry and metainfo valid"

# 2. The Debian package.
(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/quillora_*.deb)
info=$(dpkg-deb -I "$deb")
echo "$info" | sed -n '/Architecture:/,$p'
depends=$(echo "$info" | sed -n 's/^ Depends: //p')
for need in libqt6core6 libqt6quick6 libqt6keychain1 qml6-module-qtquick-controls qml6-module-qt-labs-folderlistmodel fonts-inter xdg-utils; do
  echo "$depends" | grep -q "$need" || fail "Depends lacks $need"
done
contents=$(dpkg-deb -c "$deb")
grep -q './usr/bin/quillora$' <<<"$contents" || fail "no usr/bin/quillora in the package"
if command -v lintian >/dev/null; then
  # Findings are reported; errors about our own package fail the check.
  lintian --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1 || true
  cat "$work/lintian.txt"
  if grep -E '^E: quillora' "$work/lintian.txt"; then
    fail "lintian errors"
  fi
fi

# 3. Installed into a root of its own, started from there.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root=(dpkg --root="$root" --force-script-chrootless --force-depends --force-not-root --log=/dev/null)
"${dpkg_root[@]}" -i "$deb" >/dev/null
[ -x "$root/usr/bin/quillora" ] || fail "not installed"
home="$work/home"
mkdir -p "$home/run"
chmod 700 "$home/run"
env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache" QT_QPA_PLATFORM=offscreen QUILLORA_NTP_HOST=127.0.0.1 QUILLORA_NTP_PORT=9 \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
  "$root/usr/bin/quillora" --screenshot "$work/installed.png" --screenshot-delay 3000 --quit-after 3500 \
  > "$work/installed.log" 2>&1 || fail "installed app did not run: $(cat "$work/installed.log")"
[ -s "$work/installed.png" ] || fail "installed app took no screenshot"
# An installed app leaves the desktop entry to the package.
[ ! -e "$home/data/applications/$id.desktop" ] || fail "installed app wrote a desktop entry into the home"
grep -q "running from a build folder" "$work/installed.log" && fail "installed app thinks it runs from a build folder"

# The scheme handler, found through the installed entry.
update-desktop-database "$root/usr/share/applications"
handler=$(env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  XDG_DATA_DIRS="$root/usr/share" xdg-mime query default x-scheme-handler/vexlo)
[ "$handler" = "$id.desktop" ] || fail "xdg-mime answers '$handler'"

# The command line of the installed binary, with no display at all.
env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache" ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
  "$root/usr/bin/quillora" options --format json > "$work/options.json" 2> "$work/options.log" \
  || fail "installed quillora options failed: $(cat "$work/options.log")"
grep -q '"languages"' "$work/options.json" || fail "installed quillora options printed no languages"

# The man page, with the commands.
man_text=$(MANPATH="$root/usr/share/man" MANWIDTH=80 man -P cat quillora 2>/dev/null)
grep -q "write social-media captions" <<<"$man_text" || fail "man quillora"
grep -q "quillora caption \[options\] photo" <<<"$man_text" || fail "man quillora has no caption command"
grep -q "The daily allowance is used up" <<<"$man_text" || fail "man quillora has no exit codes of the commands"

# 4. Removed: nothing of it stays in the system folders.
rm -f "$root/usr/share/applications/mimeinfo.cache"
"${dpkg_root[@]}" -r quillora >/dev/null
left=$(find "$root/usr" -type f 2>/dev/null | grep -i quillora || true)
[ -z "$left" ] || fail "left behind: $left"
echo "package: installed, started, options listed without a display, vexlo registered, man page read, removed cleanly"
