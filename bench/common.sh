# Helpers shared by the comparison scripts (sourced).

# Milliseconds from launching a command to its first output line that matches a pattern.
ms_until() {
  local pattern=$1; shift
  local start; start=$(date +%s%N)
  # The command dies of a closed pipe once the line is seen: that is not a failure here.
  (set +o pipefail; timeout 30 "$@" 2>&1 | {
    if grep -m1 -q -- "$pattern"; then echo $(( ($(date +%s%N) - start) / 1000000 )); else echo failed; fi
  })
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# 60 s plays (set BIN and PIN first). `play LABEL FILE WIDTH HEIGHT [window]`: ffplay and one of
# ours (the player bench, or nurrivideo-play with "window") at the same time, so both meet the same
# machine load; with BEFORE_BENCH naming an older build's nurrivideo-player-bench, that one plays
# the file at the same time too. CPU is user + system, memory the peak resident set (time(1)).
cpu() { awk '{ printf "%6.2f s", $1 + $2 }' "$1"; }
memory() { awk '{ printf "%4d MiB", $3 / 1024 }' "$1"; }
play() {
  local label=$1 file=$2 width=$3 height=$4 ours=${5:-bench}
  local work; work=$(mktemp -d)
  /usr/bin/time -o "$work/ffplay.time" -f '%U %S %M' "${PIN[@]}" ffplay -hide_banner -autoexit -x "$width" \
    -y "$height" -i "$file" < /dev/null 2> "$work/ffplay.log" &
  local ffplay_pid=$! before_pid=
  if [ -n "${BEFORE_BENCH:-}" ]; then
    /usr/bin/time -o "$work/before.time" -f '%U %S %M' "${PIN[@]}" "$BEFORE_BENCH" play "$file" \
      --surface "${width}x${height}" > "$work/before.log" &
    before_pid=$!
  fi
  if [ "$ours" = window ]; then
    /usr/bin/time -o "$work/player.time" -f '%U %S %M' "${PIN[@]}" "$BIN/nurrivideo-play" "$file" \
      --size "${width}x${height}" > "$work/player.log"
  else
    /usr/bin/time -o "$work/player.time" -f '%U %S %M' "${PIN[@]}" "$BIN/nurrivideo-player-bench" play "$file" \
      --surface "${width}x${height}" > "$work/player.log"
  fi
  wait "$ffplay_pid" || true
  [ -n "$before_pid" ] && { wait "$before_pid" || true; }
  local drops; drops=$(tr '\r' '\n' < "$work/ffplay.log" | grep -o 'fd= *[0-9]*' | tail -1 | tr -dc 0-9)
  printf '%-34s ffplay: CPU %s, peak %s, %s dropped\n' "$label" "$(cpu "$work/ffplay.time")" \
    "$(memory "$work/ffplay.time")" "${drops:-?}"
  local name
  for name in player before; do
    [ -f "$work/$name.time" ] || continue
    drops=$(grep -o '[0-9][0-9]* dropped\|dropped [0-9][0-9]*' "$work/$name.log" | tr -dc 0-9)
    printf '%-34s %-7s CPU %s, peak %s, %s dropped\n' "" \
      "$([ "$name" = before ] && echo before: || { [ "$ours" = window ] && echo play: || echo player:; })" \
      "$(cpu "$work/$name.time")" "$(memory "$work/$name.time")" "$drops"
  done
  rm -rf "$work"
}
