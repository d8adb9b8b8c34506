#!/usr/bin/env bash
# Installs the Debian 12 packages RUVO needs to build, run and test, when they are missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-gtk-platformtheme
  libqt6sql6-sqlite
  libbenchmark-dev clang-format clang-tidy
  liberfa-dev
  locales
  fonts-ipafont-gothic
  xvfb xauth xdotool x11-utils imagemagick poppler-utils libx11-dev
  clang libclang-rt-14-dev
  parallel
  xdg-utils qt6-translations-l10n
  dpkg-dev lintian fakeroot file appstream desktop-file-utils man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
