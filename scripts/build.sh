#!/usr/bin/env bash
# Configures and builds into build/ (or $TULSK_BUILD_DIR). Extra arguments go to CMake's configure
# step. TULSK_BUILD_TARGETS (names separated by spaces) builds only those targets and what they
# need; unset, everything is built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TULSK_BUILD_DIR:-$root/build}"
gen=()
command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${gen[@]}" "$@"
elif [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" "$@"
fi
targets=()
[ -n "${TULSK_BUILD_TARGETS:-}" ] && read -r -a targets <<<"$TULSK_BUILD_TARGETS"
cmake --build "$build" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
