#!/usr/bin/env bash
# Installs what the project needs, builds everything, and runs every test program whole, once (no
# test may pass only because it ran alone); then every test through CTest, each in a process of
# its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
TULSK_BUILD_TARGETS= bash "$root/scripts/build.sh"
build="${TULSK_BUILD_DIR:-$root/build}"
cd "$build"
export SDL_AUDIODRIVER=dummy
# Each test program once whole (no test may lean on what another left behind), then every test
# through CTest, whose summary closes the run.
bash "$root/scripts/run-test-programs.sh" "$build"
ctest --output-on-failure -j "$(nproc)" --no-tests=error
