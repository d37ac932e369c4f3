#!/usr/bin/env bash
# Installs a built tree into temporary prefixes and checks what a desktop
# takes from it: stripped programs, a menu entry that starts the installed
# program by its absolute path with the file it is given, the icons at every
# size, the AppStream description and the manual pages;
# desktop-file-validate and appstreamcli (pedantic) judge the two files.
#   validate-install.sh BUILD_DIR
# Exits 77 (skipped) when a validator is not installed.
set -euo pipefail
build="${1:?usage: validate-install.sh BUILD_DIR}"
id=org.example.dopasowik

for tool in desktop-file-validate appstreamcli readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

exec_line() { grep '^Exec=' "$1/share/applications/$id.desktop" || true; }

# The prefix is given only at install time, as `--prefix` overrides the one
# configured; its space makes the entry quote the path.
prefix="$tmp/pre fix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for program in dopas dopas-fit; do
  path="$prefix/bin/$program"
  if [ ! -x "$path" ]; then fail "$path is not installed"; continue; fi
  sections="$(readelf -S -W "$path")"
  if grep -q -E '\.symtab|\.debug_' <<<"$sections"; then fail "$path is not stripped"; fi
done

desktop="$prefix/share/applications/$id.desktop"
if [ -f "$desktop" ]; then
  [ "$(exec_line "$prefix")" = "Exec=\"$prefix/bin/dopas\" %f" ] ||
    fail "menu entry does not start $prefix/bin/dopas with a file: $(exec_line "$prefix")"
  grep -qx 'MimeType=text/plain;text/csv;text/tab-separated-values;' "$desktop" || fail "menu entry names no file types"
  grep -qx 'Categories=Education;.*' "$desktop" || fail "menu entry's main category is not Education"
  # Listed in the install manifest, so that uninstalling removes it.
  grep -qxF "$desktop" "$build/install_manifest.txt" || fail "$desktop is not in install_manifest.txt"
  report="$(desktop-file-validate "$desktop" 2>&1)" || true
  [ -z "$report" ] || fail "desktop-file-validate: $report"
else
  fail "$desktop is not installed"
fi

# Each PNG is where its size says, and is that size (width and height are
# the big-endian words at bytes 16 and 20 of a PNG).
[ -f "$prefix/share/icons/hicolor/scalable/apps/dopas.svg" ] || fail "SVG icon is not installed"
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/dopas.png"
  if [ ! -f "$icon" ]; then fail "$icon is not installed"; continue; fi
  read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$icon")"
  width=$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))
  height=$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))
  [ "$width x $height" = "$size x $size" ] || fail "$icon is $width x $height"
done

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
if [ -f "$metainfo" ]; then
  # --pedantic lists even the smallest remark; there must be none.
  appstreamcli validate --no-net --strict --pedantic "$metainfo" >"$tmp/appstream.txt" 2>&1 ||
    fail "appstreamcli validate: $(cat "$tmp/appstream.txt")"
  grep -q -E '^[IWEP]: ' "$tmp/appstream.txt" && fail "appstreamcli validate --pedantic: $(cat "$tmp/appstream.txt")"
  for tag in '<url type="bugtracker">' '<screenshots>'; do
    grep -qF "$tag" "$metainfo" || fail "metainfo has no $tag"
  done
  # The installed tree as a whole: the launchable entry and the icon resolve.
  appstreamcli validate-tree --no-net --strict "$prefix" >"$tmp/tree.txt" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$tmp/tree.txt")"
else
  fail "$metainfo is not installed"
fi

# The manual pages, where help2man made them.
if command -v help2man >/dev/null; then
  for program in dopas dopas-fit; do
    page="$prefix/share/man/man1/$program.1.gz"
    if [ -f "$page" ]; then
      grep -q -F '\-\-version' <<<"$(zcat "$page")" || fail "$page does not describe --version"
    else
      fail "$page is not installed"
    fi
  done
fi

# A staged install, as a package build does it: the files go under DESTDIR,
# the entry names the program where the package puts it.
DESTDIR="$tmp/stage" cmake --install "$build" --prefix /opt/dopas >/dev/null
[ -x "$tmp/stage/opt/dopas/bin/dopas" ] || fail "staged install did not put the program under DESTDIR"
[ "$(exec_line "$tmp/stage/opt/dopas")" = "Exec=/opt/dopas/bin/dopas %f" ] ||
  fail "staged menu entry: $(exec_line "$tmp/stage/opt/dopas")"

exit $status
