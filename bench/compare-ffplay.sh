#!/usr/bin/env bash
# The media player against ffplay, side by side on the same machine and file (bench/README.md).
# Both play through SDL's dummy drivers: no window, no sound device, the same work otherwise
# (ffplay renders into SDL's off-screen framebuffer, the player into an off-screen carrier).
#
#   cmake --preset release
#   cmake --build --preset release --target nurrivideo-player-bench nurrivideo-bench-serve
#   bench/compare-ffplay.sh            # RUNS=9 launches per figure; SKIP_PLAY=1 leaves out the 60 s plays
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

"$BIN/nurrivideo-bench-serve" "$MEDIA" "$PORT" &
SERVER=$!
trap 'kill $SERVER 2>/dev/null' EXIT
sleep 0.5

source bench/common.sh

# Launch to first picture: ffplay's first frame through its filter graph (showinfo), the player's
# first picture handed to its carrier. Runs alternate, so both meet the same machine load.
first_frame() {
  local label=$1 source=$2 seek=$3
  local ffplay_times=() our_times=()
  local ffplay_seek=() our_seek=()
  if [ "$seek" != 0 ]; then ffplay_seek=(-ss "$seek"); our_seek=(--seek "$seek"); fi
  for _ in $(seq "$RUNS"); do
    ffplay_times+=("$(ms_until 'n: *0 ' ffplay -hide_banner -vf showinfo "${ffplay_seek[@]}" -i "$source" < /dev/null)")
    our_times+=("$(ms_until first-frame "$BIN/nurrivideo-player-bench" launch "$source" "${our_seek[@]}")")
  done
  printf '%-44s ffplay %5s ms   player %5s ms\n' "$label" \
    "$(printf '%s\n' "${ffplay_times[@]}" | median)" "$(printf '%s\n' "${our_times[@]}" | median)"
}

echo "launch to first picture, median of $RUNS"
first_frame "local MP4" "$FILE" 0
first_frame "HTTP on loopback" "$URL" 0
first_frame "local MP4, starting at 30 s (a seek)" "$FILE" 30
echo
echo "in process (the player only)"
"$BIN/nurrivideo-player-bench" first-frame "$FILE" --runs "$RUNS" | tail -1
"$BIN/nurrivideo-player-bench" first-frame "$URL" --runs "$RUNS" | tail -1 | sed 's/^/HTTP: /'
"$BIN/nurrivideo-player-bench" seek "$FILE" --runs "$RUNS" | tail -1

[ "${SKIP_PLAY:-0}" = 1 ] && exit 0
echo
echo "60 s of 1080p H.264 + AAC at normal speed, both playing at the same time (the same machine load)"
cpu() { awk '{ printf "%6.2f s", $1 + $2 }' "$1"; }
memory() { awk '{ printf "%4d MiB", $3 / 1024 }' "$1"; }
play() {
  local label=$1 width=$2 height=$3
  local work; work=$(mktemp -d)
  /usr/bin/time -o "$work/ffplay.time" -f '%U %S %M' ffplay -hide_banner -autoexit -x "$width" -y "$height" \
    -i "$FILE" < /dev/null 2> "$work/ffplay.log" &
  local ffplay_pid=$!
  /usr/bin/time -o "$work/player.time" -f '%U %S %M' "$BIN/nurrivideo-player-bench" play "$FILE" \
    --surface "${width}x${height}" > "$work/player.log"
  wait "$ffplay_pid" || true
  local drops; drops=$(tr '\r' '\n' < "$work/ffplay.log" | grep -o 'fd= *[0-9]*' | tail -1 | tr -dc 0-9)
  printf '%-22s ffplay: CPU %s, peak %s, %s dropped\n' "$label" "$(cpu "$work/ffplay.time")" \
    "$(memory "$work/ffplay.time")" "${drops:-?}"
  drops=$(grep -o '[0-9]* dropped' "$work/player.log" | tr -dc 0-9)
  printf '%-22s player: CPU %s, peak %s, %s dropped\n' "" "$(cpu "$work/player.time")" \
    "$(memory "$work/player.time")" "$drops"
  rm -rf "$work"
}
play "1920 x 1080 output" 1920 1080
play "1136 x 640 output" 1136 640
