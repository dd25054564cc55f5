#!/usr/bin/env bash
# kit's downloader against curl, side by side on one machine, one loopback server and one file
# (bench/README.md says how each figure is taken), and the app's start-up with download records.
#
#   cmake --preset release
#   cmake --build --preset release --target nurrivideo-download-bench nurrivideo-startup-bench nurrivideo-bench-serve
#   bench/compare-curl.sh        # SIZE_MB=1024 RUNS=3 by default; SKIP_STARTUP=1 leaves out the start-up figures
#   OUT=/dev/shm/nv-downloads bench/compare-curl.sh          # the downloads land on tmpfs
#   BEFORE=/tmp/old/nurrivideo-download-bench bench/compare-curl.sh   # an older build's downloader in the same runs
set -euo pipefail
cd "$(dirname "$0")/.."

BIN=build/release/bench
DATA=build/bench-downloads
SIZE_MB=${SIZE_MB:-1024}
RUNS=${RUNS:-3}
PORT=${PORT:-18735}
OUT=${OUT:-$DATA/out}
mkdir -p "$DATA/served" "$OUT"
FILE=$DATA/served/episode.bin
if [ ! -f "$FILE" ] || [ "$(stat -c %s "$FILE")" -ne $((SIZE_MB * 1024 * 1024)) ]; then
  head -c $((SIZE_MB * 1024 * 1024)) /dev/urandom > "$FILE"
fi
URL=http://127.0.0.1:$PORT/episode.bin

"$BIN/nurrivideo-bench-serve" "$DATA/served" "$PORT" &
SERVER=$!
trap 'kill $SERVER 2>/dev/null' EXIT
sleep 0.5

# Seconds, CPU (user + system, and user alone), minor page faults and context switches (voluntary +
# involuntary) of one command.
timed() {
  /usr/bin/time -f "%e %U %S %R %c %w" -o "$DATA/time" "$@" > "$DATA/stdout"
  awk '{ printf "seconds=%.2f cpu=%.2f user=%.2f minor-faults=%d context-switches=%d", $1, $2 + $3, $2, $4, $5 + $6 }' \
    "$DATA/time"
}

# One download with a build of the downloader, its file checked and removed.
download() {
  local label=$1 bench=$2
  echo "  $label $(timed "$bench" "$URL" "$OUT/kit.bin") | $(cat "$DATA/stdout")"
  cmp -s "$FILE" "$OUT/kit.bin" || { echo "  downloaded file differs"; exit 1; }
  rm -f "$OUT/kit.bin"; sync
}

for run in $(seq "$RUNS"); do
  echo "run $run"
  sync
  echo "  curl -o:        $(timed curl -s -o "$OUT/curl.bin" "$URL")"
  rm -f "$OUT/curl.bin"; sync
  echo "  curl -o + sync: $(timed sh -c "curl -s -o '$OUT/curl.bin' '$URL' && sync '$OUT/curl.bin'")"
  rm -f "$OUT/curl.bin"; sync
  if [ -n "${BEFORE:-}" ]; then download "before:        " "$BEFORE"; fi
  download "downloader:    " "$BIN/nurrivideo-download-bench"
  echo "  resumed at 50%: $(cat <("$BIN/nurrivideo-download-bench" "$URL" "$OUT/kit.bin" --resume-from "$FILE"))"
  cmp -s "$FILE" "$OUT/kit.bin" || { echo "  resumed file differs"; exit 1; }
  rm -f "$OUT/kit.bin"; sync
done

if [ -z "${SKIP_STARTUP:-}" ]; then
  for records in 0 100 1000; do
    "$BIN/nurrivideo-startup-bench" "$records" 5
  done
fi
