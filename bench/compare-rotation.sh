#!/usr/bin/env bash
# A phone's clip turned upright: what it costs the media player per picture and over a 60 s play,
# against the same clip stored upright and against ffplay turning it (bench/README.md).
#
#   cmake --build --preset release --target nurrivideo-rotation-bench nurrivideo-player-bench
#   bench/compare-rotation.sh               # SKIP_PLAY=1 leaves out the 60 s plays
#   CORES=0,1 bench/compare-rotation.sh     # every player pinned to those cores (taskset), ffplay too
#   BEFORE_BENCH=old/nurrivideo-player-bench bench/compare-rotation.sh   # that build plays beside them
set -euo pipefail
cd "$(dirname "$0")/.."

BIN=build/release/bench
MEDIA=build/bench-media
bench/make-media.sh "$MEDIA"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
PIN=()
[ -n "${CORES:-}" ] && PIN=(taskset -c "$CORES")
source bench/common.sh
echo "cores: ${CORES:-all}; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "per picture, the first 200 pictures of the 1080p clip, for a phone's screen upright (640 x 1136)"
"${PIN[@]}" "$BIN/nurrivideo-rotation-bench" "$MEDIA/bench-1080p.mp4" --surface 640x1136

[ "${SKIP_PLAY:-0}" = 1 ] && exit 0
echo
echo "60 s of 1080p H.264 + AAC at normal speed, ffplay and ours at the same time, in a 640 x 1136 carrier"
play "stored upright (landscape)" "$MEDIA/bench-1080p.mp4" 640 1136
play "turned a quarter (portrait)" "$MEDIA/bench-1080p-turned.mp4" 640 1136
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
