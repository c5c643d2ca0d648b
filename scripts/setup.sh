#!/usr/bin/env bash
# Installs every package the project needs, by its Debian 12 ("bookworm") name. Idempotent and
# non-interactive; uses sudo when not run as root.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libasound2-dev libgl-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  libpng-dev libjpeg62-turbo-dev libtiff-dev libwebp-dev libfreetype-dev libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  libplist-dev libtinyxml2-dev rapidjson-dev libjsmn-dev
  libluajit-5.1-dev libtolua++5.1-dev lua-socket-dev
  libprotobuf-dev protobuf-compiler
  libcurl4-openssl-dev libssl-dev ca-certificates libminizip-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  uuid-dev libglib2.0-dev
  python3 xdg-utils
  xvfb xauth
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
