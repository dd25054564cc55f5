#!/usr/bin/env bash
# Scrolling a 500-poster grid and a home page in a real window, this tree's drawing against another
# build's (the code before kept cells, say), taken in turns so that both meet the same load
# (bench/README.md). Run it under Xvfb:
#
#   cmake --build --preset release --target nurrivideo-draw-bench
#   BEFORE=path/to/older/nurrivideo-draw-bench xvfb-run -a -s '-screen 0 1920x1200x24' bench/compare-scrolling.sh
#
# SECONDS_SCROLLED (10) per run, RUNS (3) turns; without BEFORE only this tree's figures.
set -euo pipefail
cd "$(dirname "$0")/.."

OURS=build/release/bench/nurrivideo-draw-bench
SECONDS_SCROLLED=${SECONDS_SCROLLED:-10}
RUNS=${RUNS:-3}
export SDL_AUDIODRIVER=dummy

echo "load before: $(uptime)"
for run in $(seq "$RUNS"); do
  for page in "grid" "grid --tile-posters" "home"; do
    mode=${page%% *}; flag=${page#"$mode"}
    # shellcheck disable=SC2086
    printf 'run %d ours:   %s\n' "$run" "$("$OURS" "$mode" "$SECONDS_SCROLLED" $flag 2>/dev/null | tail -1)"
    if [ -n "${BEFORE:-}" ]; then
      # shellcheck disable=SC2086
      printf 'run %d before: %s\n' "$run" "$("$BEFORE" "$mode" "$SECONDS_SCROLLED" $flag 2>/dev/null | tail -1)"
    fi
  done
done
echo "load after: $(uptime)"
