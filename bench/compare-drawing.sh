#!/usr/bin/env bash
# Drawing, the video carrier and seeks against ffplay, side by side, in real SDL windows on an X
# display (bench/README.md). Run it under Xvfb; it runs every figure twice: on all cores and on two
# (taskset -c 0,1).
#
#   cmake --preset release
#   cmake --build --preset release --target nurrivideo-player-bench nurrivideo-draw-bench nurrivideo-play
#   xvfb-run -a -s '-screen 0 1920x1200x24' bench/compare-drawing.sh     # PLAY_SECONDS=30 per play
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh

BIN=build/release/bench
MEDIA=build/bench-media
SECONDS_PLAYED=${PLAY_SECONDS:-30}
RUNS=${RUNS:-20}
bench/make-media.sh "$MEDIA"
FILE=$MEDIA/bench-1080p30.mp4
# Both players use SDL's sound driver "dummy" (no sound device on the machine): the same driver.
export SDL_AUDIODRIVER=dummy

cpu() { awk '{ printf "%6.2f s", $1 + $2 }' "$1"; }
memory() { awk '{ printf "%4d MiB", $3 / 1024 }' "$1"; }

# One play of ours and one of ffplay's at the same time, in windows of the same size.
side_by_side() {
  local label=$1 size=$2; shift 2
  local work; work=$(mktemp -d)
  /usr/bin/time -o "$work/ffplay.time" -f '%U %S %M' $PIN ffplay -hide_banner -autoexit -t "$SECONDS_PLAYED" \
    -x "${size%x*}" -y "${size#*x}" -i "$FILE" < /dev/null 2> "$work/ffplay.log" &
  local ffplay_pid=$!
  /usr/bin/time -o "$work/ours.time" -f '%U %S %M' $PIN "$@" > "$work/ours.log" 2>/dev/null
  wait "$ffplay_pid" || true
  local drops; drops=$(tr '\r' '\n' < "$work/ffplay.log" | grep -o 'fd= *[0-9]*' | tail -1 | tr -dc 0-9)
  printf '%-40s ffplay: CPU %s, peak %s, %s dropped\n' "$label" "$(cpu "$work/ffplay.time")" \
    "$(memory "$work/ffplay.time")" "${drops:-?}"
  printf '%-40s ours:   CPU %s, peak %s, %s dropped\n' "" "$(cpu "$work/ours.time")" \
    "$(memory "$work/ours.time")" "$(grep -o 'dropped [0-9]*' "$work/ours.log" | tr -dc 0-9)"
  rm -rf "$work"
}

# ffplay's seek, from outside: launch to first picture at the target, less launch to first picture.
ffplay_seek() {
  local plain=() seeking=()
  for _ in $(seq 9); do
    plain+=("$(ms_until 'n: *0 ' $PIN ffplay -hide_banner -vf showinfo -i "$FILE" < /dev/null)")
    seeking+=("$(ms_until 'n: *0 ' $PIN ffplay -hide_banner -vf showinfo -ss 31.5 -i "$FILE" < /dev/null)")
  done
  local p s; p=$(printf '%s\n' "${plain[@]}" | median); s=$(printf '%s\n' "${seeking[@]}" | median)
  echo "ffplay key-frame seek (launch at 31.5 s $s ms - launch at 0 $p ms): $((s - p)) ms"
}

# The two ways of showing the carrier's picture at the same time: the one the window picks here and
# the composing one (planes in a YUV texture), forced with SDL_RENDER_DRIVER=opengl.
two_ways() {
  local label=$1; shift
  local work; work=$(mktemp -d)
  /usr/bin/time -o "$work/default.time" -f '%U %S %M' "$@" > "$work/default.log" 2>/dev/null &
  local default_pid=$!
  SDL_RENDER_DRIVER=opengl /usr/bin/time -o "$work/composed.time" -f '%U %S %M' "$@" > "$work/composed.log" 2>/dev/null
  wait "$default_pid" || true
  for way in default composed; do
    printf '%-40s %-9s CPU %s, peak %s, %s dropped\n' "$label" "$way:" "$(cpu "$work/$way.time")" \
      "$(memory "$work/$way.time")" "$(grep -o 'dropped [0-9]*' "$work/$way.log" | tr -dc 0-9)"
    label=""
  done
  rm -rf "$work"
}

for cores in all "0,1"; do
  PIN=""
  [ "$cores" = all ] || PIN="taskset -c $cores"
  echo "== cores: $cores"
  $PIN "$BIN/nurrivideo-draw-bench" frames --runs 20 2>/dev/null
  $PIN "$BIN/nurrivideo-draw-bench" idle 20 2>/dev/null | tail -1
  $PIN "$BIN/nurrivideo-draw-bench" spinner 20 2>/dev/null | tail -1
  side_by_side "${SECONDS_PLAYED} s, carrier 640 x 360 in the phone window" 640x360 \
    "$BIN/nurrivideo-draw-bench" video "$FILE" --stop "$SECONDS_PLAYED"
  side_by_side "${SECONDS_PLAYED} s, nurrivideo-play 960 x 540" 960x540 \
    "$BIN/nurrivideo-play" "$FILE" --size 960x540 --stop "$SECONDS_PLAYED"
  $PIN "$BIN/nurrivideo-player-bench" seek "$FILE" --runs "$RUNS" --counter 30 | tail -1
  $PIN "$BIN/nurrivideo-player-bench" seek "$FILE" --runs "$RUNS" --counter 30 --keyframe | tail -1
  ffplay_seek
done

if [ -z "${SKIP_TWO_WAYS:-}" ]; then
  echo "== the two ways, all cores, 20 s"
  two_ways "carrier 640 x 360" "$BIN/nurrivideo-draw-bench" video "$FILE" --stop 20
  two_ways "nurrivideo-play 960 x 540" "$BIN/nurrivideo-play" "$FILE" --size 960x540 --stop 20
fi
