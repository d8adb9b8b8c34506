#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package ruvo_<version>_<arch>.deb in build-package/ and checks it with lintian
# (any error fails). With --install (as root) it then installs the package with apt-get, runs the
# installed program, and removes the package again.
#
#   bash scripts/package.sh [--install]
#
# The build takes Debian's compiler and linker flags from dpkg-buildflags (hardening included),
# with no build type of its own and without -Werror, as a Debian package build does (the fortified
# glibc headers warn where the project's own build does not).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-package"
install=0
[ "${1:-}" = --install ] && install=1

bash "$root/scripts/install-deps.sh"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# CMake reads CXXFLAGS and LDFLAGS but not CPPFLAGS (where _FORTIFY_SOURCE is).
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DRUVO_WERROR=OFF \
  -DRUVO_BUILD_TESTS=OFF -DRUVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2
rm -f "$build"/ruvo_*.deb
(cd "$build" && cpack -G DEB)
deb="$(ls "$build"/ruvo_*.deb)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ "$(basename "$deb")" = "ruvo_${version}_$(dpkg --print-architecture).deb" ] ||
  { echo "package: unexpected name $deb" >&2; exit 1; }
echo "package: $deb"
dpkg-deb --info "$deb"

# lintian: no error (warnings and notes are shown). Running as root only draws its notice.
status=0
report="$(lintian --fail-on error --info --display-info "$deb" 2>&1)" || status=$?
grep -v "running with root privileges" <<<"$report" || true
[ "$status" -eq 0 ] || { echo "package: lintian reports errors" >&2; exit 1; }
echo "package: lintian reports no error"
# The binary inside is stripped.
unpacked="$(mktemp -d /tmp/ruvo-deb.XXXXXX)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
file "$unpacked/usr/libexec/ruvo/ruvo" | grep -q ", stripped" ||
  { echo "package: the program is not stripped" >&2; exit 1; }
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" = /etc/ruvo/RUVO.INI ] ||
  { echo "package: /etc/ruvo/RUVO.INI is not the one conffile" >&2; exit 1; }
for dep in tzdata xdg-utils fonts-ipafont-gothic libqt6widgets6 libqt6sql6-sqlite; do
  dpkg-deb -f "$deb" Depends | grep -q "$dep" || { echo "package: no dependency on $dep" >&2; exit 1; }
done

[ "$install" -eq 1 ] || exit 0
# Install as a user would, run the program from the PATH, check the menu entry, remove.
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "$deb"
trap 'apt-get remove -y -q ruvo >/dev/null || true; rm -rf "$unpacked"' EXIT
command -v ruvo
ruvo --version
expected="$(mktemp)"
ruvo --record "1984 5 12" | tee "$expected"
grep -q "丙午" "$expected" || { echo "package: ruvo --record gave no day pillar" >&2; exit 1; }
rm -f "$expected"
desktop-file-validate /usr/share/applications/ruvo.desktop
grep -qx "Exec=/usr/bin/ruvo" /usr/share/applications/ruvo.desktop
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml
man -w ruvo >/dev/null
apt-get remove -y -q ruvo
[ ! -e /usr/bin/ruvo ] || { echo "package: /usr/bin/ruvo left after removal" >&2; exit 1; }
# A removal (not a purge) keeps the configuration file.
[ -f /etc/ruvo/RUVO.INI ] || { echo "package: removal deleted /etc/ruvo/RUVO.INI" >&2; exit 1; }
apt-get purge -y -q ruvo >/dev/null
trap 'rm -rf "$unpacked"' EXIT
echo "package: installed, ran and removed"
