#!/usr/bin/env bash
# kit's downloader against curl, side by side on one machine, one loopback server and one file
# (bench/README.md says how each figure is taken), and the app's start-up with download records.
#
#   cmake --preset release
#   cmake --build --preset release --target nurrivideo-download-bench nurrivideo-startup-bench nurrivideo-bench-serve
#   bench/compare-curl.sh        # SIZE_MB=1024 RUNS=3 by default; SKIP_STARTUP=1 leaves out the start-up figures
set -euo pipefail
cd "$(dirname "$0")/.."

BIN=build/release/bench
DATA=build/bench-downloads
SIZE_MB=${SIZE_MB:-1024}
RUNS=${RUNS:-3}
PORT=${PORT:-18735}
mkdir -p "$DATA/served" "$DATA/out"
FILE=$DATA/served/episode.bin
if [ ! -f "$FILE" ] || [ "$(stat -c %s "$FILE")" -ne $((SIZE_MB * 1024 * 1024)) ]; then
  head -c $((SIZE_MB * 1024 * 1024)) /dev/urandom > "$FILE"
fi
URL=http://127.0.0.1:$PORT/episode.bin

"$BIN/nurrivideo-bench-serve" "$DATA/served" "$PORT" &
SERVER=$!
trap 'kill $SERVER 2>/dev/null' EXIT
sleep 0.5

# seconds, CPU (user + system) and context switches (voluntary + involuntary) of one command.
timed() {
  /usr/bin/time -f "%e %U %S %c %w" -o "$DATA/time" "$@" > "$DATA/stdout"
  awk '{ printf "seconds=%.2f cpu=%.2f context-switches=%d", $1, $2 + $3, $4 + $5 }' "$DATA/time"
}

for run in $(seq "$RUNS"); do
  echo "run $run"
  sync
  echo "  curl -o:        $(timed curl -s -o "$DATA/out/curl.bin" "$URL")"
  rm -f "$DATA/out/curl.bin"; sync
  echo "  curl -o + sync: $(timed sh -c "curl -s -o '$DATA/out/curl.bin' '$URL' && sync '$DATA/out/curl.bin'")"
  rm -f "$DATA/out/curl.bin"; sync
  echo "  downloader:     $(timed "$BIN/nurrivideo-download-bench" "$URL" "$DATA/out/kit.bin") | $(cat "$DATA/stdout")"
  cmp -s "$FILE" "$DATA/out/kit.bin" || { echo "  downloaded file differs"; exit 1; }
  rm -f "$DATA/out/kit.bin"; sync
  echo "  resumed at 50%: $(cat <("$BIN/nurrivideo-download-bench" "$URL" "$DATA/out/kit.bin" --resume-from "$FILE"))"
  cmp -s "$FILE" "$DATA/out/kit.bin" || { echo "  resumed file differs"; exit 1; }
  rm -f "$DATA/out/kit.bin"; sync
done

if [ -z "${SKIP_STARTUP:-}" ]; then
  for records in 0 100 1000; do
    "$BIN/nurrivideo-startup-bench" "$records" 5
  done
fi
