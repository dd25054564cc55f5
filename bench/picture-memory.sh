#!/usr/bin/env bash
# Peak memory of eight pictures decoded at once: the picture bomb (a 31 kB 1-bit PNG declaring
# 16,000 × 16,000 pixels, 977 MiB as the 32-bit pixels the app draws) against eight ordinary
# 1,000 × 1,000 JPEGs; beside them ffmpeg decoding one bomb, which keeps it at 1 bit a pixel
# (peak resident set from /usr/bin/time).
#
#   cmake --preset release && cmake --build --preset release --target nurrivideo-picture-bench
#   bench/picture-memory.sh
set -euo pipefail
cd "$(dirname "$0")/.."

BIN=build/release/bench
DATA=build/bench-pictures
BOMB=tests/kit/ui/data/bomb-16000.png
mkdir -p "$DATA"
NORMAL=$DATA/normal-1000.jpg
[ -f "$NORMAL" ] || ffmpeg -v error -f lavfi -i testsrc2=size=1000x1000 -frames:v 1 -q:v 2 -y "$NORMAL"

echo "bomb x8:     $("$BIN/nurrivideo-picture-bench" "$BOMB" 8)"
echo "ordinary x8: $("$BIN/nurrivideo-picture-bench" "$NORMAL" 8)"
/usr/bin/time -f "%M" -o "$DATA/ffmpeg-rss" ffmpeg -v error -i "$BOMB" -f null - || true
echo "ffmpeg, one bomb (1 bit a pixel): peak-rss-mib=$(awk '{ printf "%.1f", $1 / 1024 }' "$DATA/ffmpeg-rss")"
