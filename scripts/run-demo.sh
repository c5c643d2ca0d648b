#!/usr/bin/env bash
# Installs what the project needs, builds the client and the battle runner (only those: the test
# programs and benchmarks are built by scripts/test.sh), and runs the client on the demo tree.
# With a display: in a window. Without one: offscreen and unattended, leaving two pictures, the
# title screen ready to start (build/demo-title.png) and the demo battle under way
# (build/demo-battle.png); then the whole battle is played without drawing and battle-run replays
# it from the same setup and king skill operations and checks that it ends in the same result
# message, field for field. Extra arguments go to every `tulsk` run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
TULSK_BUILD_TARGETS="tulsk battle-run" bash "$root/scripts/build.sh"
build="${TULSK_BUILD_DIR:-$root/build}"
demo="$root/examples/demo"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/tulsk" --resources "$demo" --display window "$@"
fi

# Offscreen and headless runs advance exactly 1/60 s a frame (paced at 60 frames a second), so a
# frame count is a moment of the demo: the title's loading bar is full after about 5.5 s; started
# unattended, the battle is in full swing 12 s in. The runs keep their settings and logs in the
# build folder.
title_frames=420
battle_frames=720
last_frame=30000
writable="$build/demo-writable"
autoplay="$build/demo-autoplay"
rm -rf "$autoplay" "$writable"
mkdir -p "$autoplay" "$writable/title" "$writable/battle" "$writable/autoplay" "$writable/battle-autoplay"
# Runs the client (the first argument names the run) with its output in build/demo-<name>.log.
client() {
  local name="$1"
  shift
  "$build/bin/tulsk" --resources "$demo" --writable "$writable/$name" "$@" >"$build/demo-$name.log" 2>&1
}
failed() {
  tail -n 30 "$build/demo-$1.log" >&2
  echo "run-demo: the client failed (log: $build/demo-$1.log)" >&2
  exit 1
}
# The whole battle, unattended and without drawing, runs meanwhile; the client quits by itself a
# few seconds after the result panel.
TULSK_DEMO_AUTOPLAY="$autoplay" client autoplay --display none --frames "$last_frame" "$@" &
whole=$!
trap 'kill "$whole" 2>/dev/null || true' EXIT
client title --display offscreen --frames "$title_frames" --screenshot "$build/demo-title.png" "$@" || failed title
echo "title screen: $build/demo-title.png"
TULSK_DEMO_AUTOPLAY="$writable/battle-autoplay" client battle --display offscreen --frames "$battle_frames" \
  --screenshot "$build/demo-battle.png" "$@" || failed battle
echo "battle under way: $build/demo-battle.png"
wait "$whole" || failed autoplay
trap - EXIT
if [ ! -f "$autoplay/autoplay.done" ] || [ ! -s "$autoplay/result.bin" ]; then
  echo "run-demo: the unattended battle did not end (log: $build/demo-autoplay.log)" >&2
  exit 1
fi
echo "battle played to its end: $(grep -m1 'demo battle: winner' "$build/demo-autoplay.log" | sed 's/.*demo battle: //')"
# The battle runner replays it from the same setup and king skill operations; its result message
# must equal the client's in every field.
if "$build/bin/battle-run" --data "$demo/res" --setup "$autoplay/setup.bin" --replay "$autoplay/result.bin" \
     --check "$autoplay/result.bin" >"$autoplay/replay.json" 2>"$autoplay/replay.log"; then
  echo "replay check: passed ($(tail -n 1 "$autoplay/replay.log"))"
else
  echo "replay check: FAILED ($(tail -n 1 "$autoplay/replay.log"))" >&2
  exit 1
fi
