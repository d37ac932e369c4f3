#!/usr/bin/env bash
# Builds the Debian package as the README says, judges it with lintian, and
# installs it with dpkg into a scratch root, where the installed dopas-fit
# must print its help and the installed example's result (the same as the
# tested build's dopas-fit on the source's example) and dopas its version.
#   debian-package.sh SOURCE_DIR TESTED_DOPAS_FIT
# Exits 77 (skipped) when a packaging tool is not installed.
set -euo pipefail
source_dir="$(cd "${1:?usage: debian-package.sh SOURCE_DIR TESTED_DOPAS_FIT}" && pwd)"
tested_fit="${2:?usage: debian-package.sh SOURCE_DIR TESTED_DOPAS_FIT}"

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps lintian file readelf help2man; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
run() {  # runs a step quietly, showing its output only when it fails
  local log="$work/step.log"
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "FAIL: $*" >&2
    exit 1
  fi
}

# The package's build: the prefix /usr, the version check off by default,
# no tests or benchmarks (ccache, when there is one, makes it quick).
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
build="$work/build"
run cmake -S "$source_dir" -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -DDOPAS_DEFAULT_VERSION_CHECK=OFF \
  -DDOPAS_BUILD_TESTS=OFF -DDOPAS_BUILD_BENCH=OFF "${launcher[@]}"
run cmake --build "$build" -j"$(nproc)"
(cd "$build" && run cpack -G DEB)

version="$(sed -n 's/^project(Dopasowik VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version $version has not four parts"
deb="$build/dopasowik_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { fail "no $deb: $(ls "$build"/*.deb 2>/dev/null)"; exit 1; }

# The control fields: libraries from dpkg-shlibdeps, Qt's platform plugins,
# Qt's translations recommended.
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libc6 libqt6widgets6 qt6-qpa-plugins; do
  grep -q -E "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"

# The defaults file, a conffile.
mkdir "$work/control"
dpkg-deb -e "$deb" "$work/control"
grep -qx /etc/xdg/Dopasowik/dopas.ini "$work/control/conffiles" || fail "the defaults file is not a conffile"

# Hardening: bound at start-up with a read-only relocation table, and the
# checked string functions of _FORTIFY_SOURCE.
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
for program in dopas dopas-fit; do
  binary="$work/unpacked/usr/bin/$program"
  # Read whole first: grep -q stopping early would fail the pipe (pipefail).
  headers="$(readelf -l -d -W "$binary")"
  grep -q GNU_RELRO <<<"$headers" || fail "$program has no RELRO"
  grep -q -E 'BIND_NOW|FLAGS_1.*NOW' <<<"$headers" || fail "$program is not bound now"
done
symbols="$(readelf --dyn-syms -W "$work/unpacked/usr/bin/dopas-fit")"
grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "dopas-fit calls no checked functions (_FORTIFY_SOURCE)"

# lintian: no error (warnings and remarks are shown, not failed on).
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
  fail "lintian: $(cat "$work/lintian.txt")"
cat "$work/lintian.txt"

# Installed with dpkg into a scratch root (its dependencies are those of
# this machine, which built it).
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(fakeroot); fi
run "${as_root[@]}" dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -i "$deb"
"$root/usr/bin/dopas-fit" --help >"$work/help.txt" || fail "installed dopas-fit --help failed"
grep -q '^usage: dopas-fit' "$work/help.txt" || fail "dopas-fit --help: $(head -3 "$work/help.txt")"
"$root/usr/bin/dopas-fit" 1 "$root/usr/share/doc/dopasowik/examples/przyklad.txt" >"$work/installed.txt" ||
  fail "installed dopas-fit on the installed example failed"
"$tested_fit" 1 "$source_dir/examples/przyklad.txt" >"$work/tested.txt"
[ -s "$work/installed.txt" ] && cmp -s "$work/installed.txt" "$work/tested.txt" ||
  fail "installed dopas-fit on the example: $(cat "$work/installed.txt")"
[ "$("$root/usr/bin/dopas" --version)" = "dopas $version" ] || fail "installed dopas --version"
[ "$(cat "$root/etc/xdg/Dopasowik/dopas.ini")" = "$(printf '[Ustawienia]\r\nWersja=0\r')" ] ||
  fail "defaults file: $(od -c "$root/etc/xdg/Dopasowik/dopas.ini")"
for file in usr/share/doc/dopasowik/copyright usr/share/doc/dopasowik/changelog.gz \
            usr/share/man/man1/dopas.1.gz usr/share/man/man1/dopas-fit.1.gz \
            usr/share/applications/org.example.dopasowik.desktop usr/share/metainfo/org.example.dopasowik.metainfo.xml; do
  [ -f "$root/$file" ] || fail "$file is not installed"
done
grep -qx 'Exec=/usr/bin/dopas %f' "$root/usr/share/applications/org.example.dopasowik.desktop" ||
  fail "menu entry: $(grep Exec= "$root/usr/share/applications/org.example.dopasowik.desktop")"

# Removing keeps the administrator's defaults file; purging removes it.
run "${as_root[@]}" dpkg --root="$root" --force-not-root --log=/dev/null -r dopasowik
[ ! -e "$root/usr/bin/dopas" ] && [ -f "$root/etc/xdg/Dopasowik/dopas.ini" ] || fail "removal"
run "${as_root[@]}" dpkg --root="$root" --force-not-root --log=/dev/null -P dopasowik
[ ! -e "$root/etc/xdg/Dopasowik/dopas.ini" ] || fail "purge left the defaults file"

exit $status
