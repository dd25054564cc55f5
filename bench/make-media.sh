#!/usr/bin/env bash
# Makes the benchmark media into FOLDER (default build/bench-media): 60 s of 1080p H.264 at about
# 5 Mbit/s with a key frame every 2 s, and AAC stereo at 128 kbit/s, moov first (as served files are).
set -euo pipefail
folder="${1:-build/bench-media}"
mkdir -p "$folder"
[ -f "$folder/bench-1080p.mp4" ] && exit 0
ffmpeg -v error -nostdin -y \
  -f lavfi -i "testsrc2=size=1920x1080:rate=25,noise=alls=6:allf=t" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000" -f lavfi -i "sine=frequency=660:sample_rate=48000" \
  -filter_complex "[1:a][2:a]join=inputs=2:channel_layout=stereo[a]" -map 0:v -map "[a]" \
  -t 60 -c:v libx264 -preset veryfast -b:v 5M -maxrate 6M -bufsize 10M -g 50 -pix_fmt yuv420p \
  -c:a aac -b:a 128k -movflags +faststart "$folder/bench-1080p.mp4"
