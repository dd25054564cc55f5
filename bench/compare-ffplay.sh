#!/usr/bin/env bash
# The media player against ffplay, side by side on the same machine and file (bench/README.md).
# Both play through SDL's dummy drivers: no window, no sound device, the same work otherwise
# (ffplay renders into SDL's off-screen framebuffer through SDL's software renderer, as does
# nurrivideo-play; the player bench hands its pictures to an off-screen carrier).
#
#   cmake --preset release
#   cmake --build --preset release --target nurrivideo-player-bench nurrivideo-bench-serve nurrivideo-play
#   bench/compare-ffplay.sh            # RUNS=9 launches per figure; SKIP_PLAY=1 leaves out the 60 s plays
#   CORES=0,1 bench/compare-ffplay.sh  # every player pinned to those cores (taskset), ffplay too
#   BEFORE=old/nurrivideo-play bench/compare-ffplay.sh  # that build's first pictures too, in the same turns
set -euo pipefail
cd "$(dirname "$0")/.."

BIN=build/release/bench
MEDIA=build/bench-media
RUNS=${RUNS:-9}
PORT=${PORT:-18734}
bench/make-media.sh "$MEDIA"
FILE=$MEDIA/bench-1080p.mp4
URL=http://127.0.0.1:$PORT/bench-1080p.mp4
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
# The players only; the loopback server runs wherever the system puts it, the same for both.
PIN=()
[ -n "${CORES:-}" ] && PIN=(taskset -c "$CORES")
echo "cores: ${CORES:-all}; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

"$BIN/nurrivideo-bench-serve" "$MEDIA" "$PORT" &
SERVER=$!
trap 'kill $SERVER 2>/dev/null' EXIT
sleep 0.5

source bench/common.sh

# Launch to first picture: ffplay's first frame through its filter graph (showinfo), the player
# bench's first picture handed to its carrier, nurrivideo-play's first picture presented in its
# 1920 × 1080 window (ffplay's window is the video's size). Runs alternate, so all meet the same
# machine load; nurrivideo-play has no seek at start.
first_frame() {
  local label=$1 source=$2 seek=$3
  local ffplay_times=() our_times=() play_times=() before_times=()
  local ffplay_seek=() our_seek=()
  if [ "$seek" != 0 ]; then ffplay_seek=(-ss "$seek"); our_seek=(--seek "$seek"); fi
  for _ in $(seq "$RUNS"); do
    ffplay_times+=("$(ms_until 'n: *0 ' "${PIN[@]}" ffplay -hide_banner -vf showinfo "${ffplay_seek[@]}" -i "$source" < /dev/null)")
    our_times+=("$(ms_until first-frame "${PIN[@]}" "$BIN/nurrivideo-player-bench" launch "$source" "${our_seek[@]}")")
    [ "$seek" = 0 ] && play_times+=("$(ms_until first-frame "${PIN[@]}" "$BIN/nurrivideo-play" "$source" \
      --size 1920x1080 --first-picture)")
    [ "$seek" = 0 ] && [ -n "${BEFORE:-}" ] && before_times+=("$(ms_until first-frame "${PIN[@]}" "$BEFORE" "$source" \
      --size 1920x1080 --first-picture)")
  done
  printf '%-44s ffplay %5s ms   player %5s ms   nurrivideo-play %5s ms\n' "$label" \
    "$(printf '%s\n' "${ffplay_times[@]}" | median)" "$(printf '%s\n' "${our_times[@]}" | median)" \
    "$( [ "$seek" = 0 ] && printf '%s\n' "${play_times[@]}" | median || echo -)"
  if [ ${#before_times[@]} -gt 0 ]; then
    printf '%-44s nurrivideo-play before (%s) %5s ms\n' "" "$BEFORE" "$(printf '%s\n' "${before_times[@]}" | median)"
  fi
}

echo "launch to first picture, median of $RUNS"
first_frame "local MP4" "$FILE" 0
first_frame "HTTP on loopback" "$URL" 0
first_frame "local MP4, starting at 30 s (a seek)" "$FILE" 30
echo
echo "in process (the player only)"
"${PIN[@]}" "$BIN/nurrivideo-player-bench" first-frame "$FILE" --runs "$RUNS" | tail -1
"${PIN[@]}" "$BIN/nurrivideo-player-bench" first-frame "$URL" --runs "$RUNS" | tail -1 | sed 's/^/HTTP: /'
"${PIN[@]}" "$BIN/nurrivideo-player-bench" seek "$FILE" --runs "$RUNS" | tail -1

[ "${SKIP_PLAY:-0}" = 1 ] && exit 0
echo
echo "60 s of 1080p H.264 + AAC at normal speed, both playing at the same time (the same machine load)"
play "1920 x 1080 output" "$FILE" 1920 1080
play "1136 x 640 output" "$FILE" 1136 640
play "1920 x 1080, nurrivideo-play" "$FILE" 1920 1080 window
