#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed layout and its manifest, as a distribution and a user see them.
#
#   tests/package/check_install.sh BUILD_DIR SOURCE_DIR
#
# 1. A staged install under the prefix /usr (as the Debian package is made): the settings file is
#    the configuration file /etc/ruvo/RUVO.INI with a link to it beside the program; bin/ruvo is a
#    relative link to the program; the install manifest lists every file and link staged except the
#    settings file itself.
# 2. An install into a user's prefix: RUVO.INI beside the program; an edited RUVO.INI survives a
#    reinstall and a removal by the manifest (xargs rm < install_manifest.txt), which removes all else.
set -uo pipefail
build="$1"
src="$2"
tmp="$(mktemp -d /tmp/ruvo-install-check.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }

libexec="$(sed -n 's/^CMAKE_INSTALL_LIBEXECDIR:PATH=//p' "$build/CMakeCache.txt")"
bindir="$(sed -n 's/^CMAKE_INSTALL_BINDIR:PATH=//p' "$build/CMakeCache.txt")"
[ -n "$libexec" ] && [ -n "$bindir" ] || { echo "FAIL: no install folders in the cache" >&2; exit 1; }

# --- 1. staged under /usr -------------------------------------------------------------------------
stage="$tmp/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$tmp/log1" 2>&1 ||
  { cat "$tmp/log1" >&2; echo "FAIL: staged install" >&2; exit 1; }
cp "$build/install_manifest.txt" "$tmp/manifest1"

ini="$stage/etc/ruvo/RUVO.INI"
[ -f "$ini" ] && [ ! -L "$ini" ] || fail "/etc/ruvo/RUVO.INI is not a regular file"
cmp -s "$ini" "$src/packaging/RUVO.INI" || fail "/etc/ruvo/RUVO.INI differs from the shipped settings"
[ "$(readlink "$stage/usr/$libexec/ruvo/RUVO.INI")" = /etc/ruvo/RUVO.INI ] ||
  fail "the program folder's RUVO.INI is not a link to /etc/ruvo/RUVO.INI"
link="$(readlink "$stage/usr/$bindir/ruvo")"
case "$link" in
  /*|"") fail "/usr/$bindir/ruvo is not a relative link ($link)" ;;
esac
[ "$(cd "$stage/usr/$bindir" && realpath -e "$link" 2>/dev/null)" = "$stage/usr/$libexec/ruvo/ruvo" ] ||
  fail "/usr/$bindir/ruvo does not lead to the program"

# Everything staged (files and links, not folders) against the manifest, both ways.
(cd "$stage" && find . ! -type d | sed 's/^\.//' | sort) >"$tmp/staged"
sort -u "$tmp/manifest1" >"$tmp/listed"
missing="$(comm -23 "$tmp/staged" "$tmp/listed" | grep -vx /etc/ruvo/RUVO.INI)"
[ -z "$missing" ] || fail "installed but not in the manifest: $missing"
extra="$(comm -13 "$tmp/staged" "$tmp/listed")"
[ -z "$extra" ] || fail "in the manifest but not installed: $extra"
grep -qx /etc/ruvo/RUVO.INI "$tmp/manifest1" && fail "the manifest lists the user's /etc/ruvo/RUVO.INI"
for f in "/usr/$bindir/ruvo" "/usr/$libexec/ruvo/RUVO.INI" /usr/share/man/man1/ruvo.1.gz \
         /usr/share/man/ja/man1/ruvo.1.gz /usr/share/bash-completion/completions/ruvo \
         /usr/share/doc/ruvo/copyright /usr/share/doc/ruvo/changelog.gz; do
  grep -qx "$f" "$tmp/manifest1" || fail "the manifest does not list $f"
done
ls "$stage"/usr/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "no metainfo installed"
for gz in "$stage"/usr/share/man/man1/ruvo.1.gz "$stage"/usr/share/man/ja/man1/ruvo.1.gz \
          "$stage"/usr/share/doc/ruvo/changelog.gz; do
  gzip -t "$gz" 2>/dev/null || fail "$gz is not a gzip file"
done

# --- 2. a user's prefix ---------------------------------------------------------------------------
prefix="$tmp/home/.local"
cmake --install "$build" --prefix "$prefix" >"$tmp/log2" 2>&1 ||
  { cat "$tmp/log2" >&2; echo "FAIL: install into a user's prefix" >&2; exit 1; }
uini="$prefix/$libexec/ruvo/RUVO.INI"
[ -f "$uini" ] && [ ! -L "$uini" ] || fail "RUVO.INI is not a file beside the program"
printf 'DtDr=/home/someone\r\n' >"$uini"
cmake --install "$build" --prefix "$prefix" >"$tmp/log3" 2>&1 || fail "reinstall"
[ "$(cat "$uini")" = $'DtDr=/home/someone\r' ] || fail "a reinstall changed the user's RUVO.INI"
grep -qx "$uini" "$build/install_manifest.txt" && fail "the manifest lists the user's RUVO.INI"
grep -qx "$prefix/$bindir/ruvo" "$build/install_manifest.txt" ||
  fail "the manifest does not list $prefix/$bindir/ruvo"
xargs -d '\n' rm -f <"$build/install_manifest.txt"
[ -f "$uini" ] || fail "removal by the manifest deleted the user's RUVO.INI"
left="$(cd "$prefix" && find . ! -type d | sed 's/^\.\///' | sort | tr '\n' ' ')"
[ "$left" = "$libexec/ruvo/RUVO.INI " ] || fail "removal by the manifest left: $left"

[ "$fails" -eq 0 ] && echo "ok: install layout and manifest"
[ "$fails" -eq 0 ]
