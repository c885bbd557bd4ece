#!/usr/bin/env bash
# Installs what building, running, testing and packaging Plumaro needs on Debian 12,
# through apt. Quiet and quick when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-gtk-platformtheme
  qt6-svg-dev qt6-l10n-tools qt6-tools-dev
  fonts-wqy-microhei fontconfig
  zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libsqlite3-dev libssl-dev libcmark-gfm-dev libcmark-gfm-extensions-dev
  shared-mime-info desktop-file-utils xdg-utils
  dpkg-dev libxml2-utils groff-base appstream
  xvfb xdotool poppler-utils libxcb1-dev
  pandoc cmark-gfm python3-markdown
  syncthing
  at-spi2-core python3-pyatspi dbus-daemon
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
