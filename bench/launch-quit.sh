#!/usr/bin/env bash
# The app launched and quit with 0, 1,000 and 5,000 download records in its home (20,000 bytes of
# poster data each, a 140 MB file for 5,000, marked not queued as a clean end leaves them), headless
# and without a network, so nothing resumes and the run changes nothing. For each run: peak memory
# (max RSS from /usr/bin/time -v), the quit (from SIGTERM, once the launch has gone idle, to the
# process's end), how the process ended (its exit status, or the signal that killed it) and whether
# the record file was written (its inode and modification time).
# BEFORE=BINARY runs another build of nurrivideo in the same rounds, alternating with this one.
# QUIT_AT=SECONDS quits that long after the start instead, while the launch may still be reading.
# BUSY=N runs N busy loops (no I/O) beside the runs, for a loaded machine.
#
#   cmake --build --preset release --target nurrivideo nurrivideo-startup-bench
#   BEFORE=/tmp/old/nurrivideo bench/launch-quit.sh     # ROUNDS=3, RECORDS="0 1000 5000" by default
#   QUIT_AT=1 BEFORE=/tmp/old/nurrivideo bench/launch-quit.sh
#   BUSY=12 QUIT_AT=2 RECORDS=5000 BEFORE=/tmp/old/nurrivideo bench/launch-quit.sh
set -euo pipefail
cd "$(dirname "$0")/.."

AFTER=${AFTER:-build/release/src/nurrivideo}
MAKER=${MAKER:-build/release/bench/nurrivideo-startup-bench}
BEFORE=${BEFORE:-}
ROUNDS=${ROUNDS:-3}
RECORDS=${RECORDS:-0 1000 5000}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-launch-quit.XXXXXX")
LOADS=()
trap 'if [ ${#LOADS[@]} -gt 0 ]; then kill -- "${LOADS[@]/#/-}" 2>/dev/null || true; fi; rm -rf "$WORK"' EXIT
for _ in $(seq "${BUSY:-0}"); do
  setsid bash -c 'while :; do :; done' &
  LOADS+=($!)
done

# CPU ticks (user + system) the process has used so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
stamp() { stat -c '%i %y' "$1" 2>/dev/null || echo missing; }

# One run of $1 in home $2: the launch is over once the process has used no CPU for a second (at
# least 2 s after its start), or QUIT_AT seconds have passed; then SIGTERM. Prints its figures.
run() {
  local binary=$1 home=$2 file=$2/caches/locationMovie.plist
  local before; before=$(stamp "$file")
  NURRIVIDEO_HOME=$home NURRIVIDEO_NETWORK=none /usr/bin/time -v -o "$WORK/time" \
    "$binary" --headless > /dev/null 2> "$WORK/stderr" &
  local timer=$!
  local app=""
  while [ -z "$app" ]; do
    kill -0 "$timer" 2>/dev/null || { echo "did not start: $(cat "$WORK/stderr")"; return; }
    app=$(pgrep -P "$timer" || true)
    sleep 0.05
  done
  if [ -n "${QUIT_AT:-}" ]; then
    sleep "$QUIT_AT"
  else
    sleep 2
    local last; last=$(ticks "$app")
    while sleep 1; do
      local now; now=$(ticks "$app")
      [ "$now" = "$last" ] && break
      last=$now
    done
  fi
  local start; start=$(date +%s%N)
  kill -TERM "$app"
  wait "$timer" || true
  local quit_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  local rss; rss=$(awk -F': ' '/Maximum resident/ { printf "%.0f", $2 / 1024 }' "$WORK/time")
  local ended; ended=$(awk '/Command terminated by signal/ { print "signal-" $NF; exit } /Exit status/ { print $NF }' "$WORK/time")
  local written=no
  [ "$(stamp "$file")" = "$before" ] || written=yes
  printf 'peak-rss-mib=%s quit-s=%d.%02d exit=%s record-file-written=%s\n' "$rss" $((quit_ms / 1000)) $(((quit_ms % 1000) / 10)) "$ended" "$written"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for records in $RECORDS; do
  home=$WORK/home-$records
  mkdir -p "$home"
  if [ "$records" -gt 0 ]; then NURRIVIDEO_HOME=$home "$MAKER" home "$records"; fi
  echo "$records records ($(stat -c %s "$home/caches/locationMovie.plist" 2>/dev/null || echo 0) bytes)"
  for round in $(seq "$ROUNDS"); do
    if [ -n "$BEFORE" ]; then echo "  round $round, before: $(run "$BEFORE" "$home")"; fi
    echo "  round $round, after:  $(run "$AFTER" "$home")"
  done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
