#!/usr/bin/env bash
# Installs the Debian packages the suite builds, tests and runs with.
# Run as root on Debian 12; packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev libpugixml-dev libcurl4-openssl-dev
  qtkeychain-qt6-dev qt6-webengine-dev qt6-multimedia-dev pulseaudio
  zlib1g-dev libminizip-dev
  libx11-dev libxss-dev xvfb dbus-daemon imagemagick xdotool poppler-utils
  fonts-noto-cjk qt6-translations-l10n
  acl zip unzip
  dpkg-dev lintian desktop-file-utils appstream file
  abiword libreoffice-writer-nogui
)
if [ "${WITH_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
