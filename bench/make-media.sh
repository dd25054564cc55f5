#!/usr/bin/env bash
# Makes the benchmark media into FOLDER (default build/bench-media), H.264 at about 5 Mbit/s with a
# key frame every 2 s and AAC stereo at 128 kbit/s, moov first (as served files are):
#   bench-1080p.mp4     60 s of 1080p25
#   bench-1080p30.mp4   60 s of 1080p30 with each picture's frame number burnt in along the top as
#                       twelve black or white bars of 160 × 64 pixels, bit 0 on the left (seek landing)
#   bench-1080p-turned.mp4  bench-1080p.mp4 as a phone held upright stores it: the same stream, with a
#                       display matrix that turns it a quarter clockwise (FFmpeg 5.1's tool writes
#                       rotate=270 so), shown 1080 × 1920
set -euo pipefail
folder="${1:-build/bench-media}"
mkdir -p "$folder"
encode() { # rate gop output [extra filter after the picture]
  ffmpeg -v error -nostdin -y \
    -f lavfi -i "testsrc2=size=1920x1080:rate=$1,noise=alls=6:allf=t" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000" -f lavfi -i "sine=frequency=660:sample_rate=48000" \
    -f lavfi -i "color=c=black:size=1920x64:rate=$1,geq=lum='if(mod(floor(N/pow(2,floor(X/160))),2),235,16)':cb=128:cr=128" \
    -filter_complex "[1:a][2:a]join=inputs=2:channel_layout=stereo[a];$4" -map "[v]" -map "[a]" \
    -t 60 -c:v libx264 -preset veryfast -b:v 5M -maxrate 6M -bufsize 10M -g "$2" -pix_fmt yuv420p \
    -c:a aac -b:a 128k -movflags +faststart "$folder/$3"
}
[ -f "$folder/bench-1080p.mp4" ] || encode 25 50 bench-1080p.mp4 "[0:v]null[v]"
[ -f "$folder/bench-1080p30.mp4" ] || encode 30 60 bench-1080p30.mp4 "[0:v][3:v]overlay=0:0:shortest=1[v]"
[ -f "$folder/bench-1080p-turned.mp4" ] || ffmpeg -v error -nostdin -y -i "$folder/bench-1080p.mp4" -c copy \
  -metadata:s:v rotate=270 -movflags +faststart "$folder/bench-1080p-turned.mp4"
