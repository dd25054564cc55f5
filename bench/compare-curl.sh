#!/usr/bin/env bash
# kit's downloader against curl, side by side on one machine, one loopback server and one file
# (bench/README.md says how each figure is taken), and the app's start-up with download records.
#
#   cmake --preset release
#   cmake --build --preset release --target nurrivideo-download-bench nurrivideo-startup-bench nurrivideo-bench-serve
#   bench/compare-curl.sh        # SIZE_MB=1024 RUNS=3 by default; SKIP_STARTUP=1 leaves out the start-up figures
#   OUT=/dev/shm/nv-downloads bench/compare-curl.sh          # the downloads land on tmpfs
#   BEFORE=/tmp/old/nurrivideo-download-bench bench/compare-curl.sh   # an older build's downloader in the same runs
#   WRITE_SIZES="default 256k" bench/compare-curl.sh   # the downloader once per write size in each run (default: its own)
#   BUSY=8 bench/compare-curl.sh     # beside 8 busy loops that do no I/O
#   WRITER=1 bench/compare-curl.sh   # beside dd writing a 2 GiB file over and over on the same disk as OUT
# Each run prints the load average as it starts; the end gives each row's range over the runs.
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
# The added load runs in sessions of its own, each stopped whole (a dd under way with its loop).
LOADS=()
stop() {
  kill "$SERVER" 2>/dev/null
  for load in "${LOADS[@]}"; do kill -- "-$load" 2>/dev/null; done
  rm -f "$OUT/writer.bin"
}
trap stop EXIT
sleep 0.5

for _ in $(seq "${BUSY:-0}"); do
  setsid bash -c 'while :; do :; done' &
  LOADS+=($!)
done
if [ -n "${WRITER:-}" ]; then
  setsid bash -c "while :; do dd if=/dev/zero of='$OUT/writer.bin' bs=1M count=2048 status=none; rm -f '$OUT/writer.bin'; done" &
  LOADS+=($!)
fi
RESULTS=$DATA/results
: > "$RESULTS"

# Seconds, CPU (user + system, and user alone), minor page faults and context switches (voluntary +
# involuntary) of one command.
timed() {
  /usr/bin/time -f "%e %U %S %R %c %w" -o "$DATA/time" "$@" > "$DATA/stdout"
  awk '{ printf "seconds=%.2f cpu=%.2f user=%.2f minor-faults=%d context-switches=%d", $1, $2 + $3, $2, $4, $5 + $6 }' \
    "$DATA/time"
}

# One row: its label and figures, printed and kept for the ranges at the end.
row() {
  local label=$1 figures=$2
  printf '  %-22s %s\n' "$label:" "$figures"
  echo "$label|$figures" >> "$RESULTS"
}

# One download with a build of the downloader (further arguments go to it), its file checked and removed.
download() {
  local label=$1 bench=$2; shift 2
  row "$label" "$(timed "$bench" "$URL" "$OUT/kit.bin" "$@") | $(cat "$DATA/stdout")"
  cmp -s "$FILE" "$OUT/kit.bin" || { echo "  downloaded file differs"; exit 1; }
  rm -f "$OUT/kit.bin"; sync
}

# The downloader at its own write size, or once for each of WRITE_SIZES ("default": its own), starting
# one further along the list in each run so that no size always follows curl.
downloads() {
  local run=$1
  if [ -z "${WRITE_SIZES:-}" ]; then
    download "downloader" "$BIN/nurrivideo-download-bench"
    return
  fi
  local sizes; read -ra sizes <<< "$WRITE_SIZES"
  local count=${#sizes[@]}
  for i in $(seq 0 $((count - 1))); do
    local size=${sizes[$(((i + run) % count))]}
    if [ "$size" = default ]; then
      download "downloader" "$BIN/nurrivideo-download-bench"
    else
      download "downloader $size" "$BIN/nurrivideo-download-bench" --write-bytes "$size"
    fi
  done
}

for run in $(seq "$RUNS"); do
  echo "run $run (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  sync
  row "curl -o" "$(timed curl -s -o "$OUT/curl.bin" "$URL")"
  rm -f "$OUT/curl.bin"; sync
  row "curl -o + sync" "$(timed sh -c "curl -s -o '$OUT/curl.bin' '$URL' && sync '$OUT/curl.bin'")"
  rm -f "$OUT/curl.bin"; sync
  if [ -n "${BEFORE:-}" ]; then download "before" "$BEFORE"; fi
  downloads "$run"
  echo "  resumed at 50%: $(cat <("$BIN/nurrivideo-download-bench" "$URL" "$OUT/kit.bin" --resume-from "$FILE"))"
  cmp -s "$FILE" "$OUT/kit.bin" || { echo "  resumed file differs"; exit 1; }
  rm -f "$OUT/kit.bin"; sync
done

echo "ranges over $RUNS runs, median in brackets:"
awk -F'|' '
function median(key,   count, i, j, v, t) {
  count = n_of[key]
  for (i = 1; i <= count; ++i) v[i] = values[key, i]
  for (i = 2; i <= count; ++i)
    for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
  return count % 2 ? v[(count + 1) / 2] : (v[count / 2] + v[count / 2 + 1]) / 2
}
function figure(label, name,   key) {
  key = label SUBSEP name
  return sprintf("%s %.2f-%.2f (%.2f)", name, low[key], high[key], median(key))
}
{
  label = $1
  if (!(label in seen)) { seen[label] = 1; order[++n] = label }
  split($2, parts, / [|] /)
  split(parts[1], words, /[ =]/)
  for (i = 1; i < length(words); i += 2) {
    key = label SUBSEP words[i]; value = words[i + 1] + 0
    values[key, ++n_of[key]] = value
    if (!(key in low) || value < low[key]) low[key] = value
    if (!(key in high) || value > high[key]) high[key] = value
  }
} END {
  for (i = 1; i <= n; ++i)
    printf "  %-22s %s  %s  %s\n", order[i] ":", figure(order[i], "seconds"), figure(order[i], "cpu"),
      figure(order[i], "user")
}' "$RESULTS"
