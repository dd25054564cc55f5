#!/usr/bin/env bash
# Scrolling a 500-poster grid and a home page in a real window, this tree's drawing against another
# build's (the code before kept cells, say), taken in turns so that both meet the same load
# (bench/README.md). Run it under Xvfb:
#
#   cmake --build --preset release --target nurrivideo-draw-bench
#   BEFORE=path/to/older/nurrivideo-draw-bench xvfb-run -a -s '-screen 0 1920x1200x24' bench/compare-scrolling.sh
#
# SECONDS_SCROLLED (10) per run, RUNS (3) turns; without BEFORE only this tree's figures. PAGES picks
# the runs (by default each page scrolled by a timer and by the wheel). LOAD=N adds N busy processes
# for the whole run, on top of whatever else the machine is doing.
set -euo pipefail
cd "$(dirname "$0")/.."

OURS=build/release/bench/nurrivideo-draw-bench
SECONDS_SCROLLED=${SECONDS_SCROLLED:-10}
RUNS=${RUNS:-3}
PAGES=${PAGES:-"grid,grid --tile-posters,home,grid --wheel,home --wheel"}
export SDL_AUDIODRIVER=dummy

busy=()
stop_load() {
  if [ "${#busy[@]}" -gt 0 ]; then
    kill "${busy[@]}" 2>/dev/null || true
  fi
}
trap stop_load EXIT
for _ in $(seq "${LOAD:-0}"); do
  (while :; do :; done) &
  busy+=("$!")
done

echo "load before: $(uptime) (busy processes added: ${LOAD:-0})"
IFS=, read -r -a pages <<<"$PAGES"
for run in $(seq "$RUNS"); do
  for page in "${pages[@]}"; do
    mode=${page%% *}; flags=${page#"$mode"}
    # shellcheck disable=SC2086
    printf 'run %d ours:   %s\n' "$run" "$("$OURS" "$mode" "$SECONDS_SCROLLED" $flags 2>/dev/null | tail -1)"
    if [ -n "${BEFORE:-}" ]; then
      # shellcheck disable=SC2086
      printf 'run %d before: %s\n' "$run" "$("$BEFORE" "$mode" "$SECONDS_SCROLLED" $flags 2>/dev/null | tail -1)"
    fi
  done
done
echo "load after: $(uptime)"
