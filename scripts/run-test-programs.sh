#!/usr/bin/env bash
# Runs every test program of a build whole, once each (several at a time), from the list CMake
# writes to <build>/test-programs.txt; prints the output of the programs that fail.
# Usage: run-test-programs.sh [BUILD_DIR]
set -uo pipefail
build="$(cd "${1:-$(dirname "$0")/../build}" && pwd)"
list="$build/test-programs.txt"
if [ ! -f "$list" ]; then
  echo "no $list: build with the tests first" >&2
  exit 2
fi
export SDL_AUDIODRIVER=dummy
root="$(cd "$(dirname "$0")/.." && pwd)"
case "$(grep -E '^TULSK_(SANITIZE|FUZZ|TSAN):BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null)" in
  *TSAN*) export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp" ;;
  # intercept_tls_get_addr=0: see tulsk_add_test in cmake/TulskTargets.cmake.
  *ON*) export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:intercept_tls_get_addr=0" ;;
esac
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
run_one() {
  local program="${1%%|*}" dir="${1#*|}"
  local log="$2/$(basename "$program").log"
  if (cd "$dir" && timeout 900 "$program" >"$log" 2>&1); then
    echo "whole: $(basename "$program") passed"
  else
    echo "whole: $(basename "$program") FAILED"
    tail -n 60 "$log"
    return 1
  fi
}
export -f run_one
failed=0
grep -v '^$' "$list" | xargs -d '\n' -P "$(( $(nproc) > 4 ? 4 : $(nproc) ))" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs" || failed=1
exit $failed
