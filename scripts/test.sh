#!/usr/bin/env bash
# Installs what the project needs, builds, and runs every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "${TULSK_BUILD_DIR:-$root/build}"
export SDL_AUDIODRIVER=dummy
ctest --output-on-failure -j "$(nproc)" --no-tests=error
