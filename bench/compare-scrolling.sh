#!/usr/bin/env bash
# Scrolling a 500-poster grid, the app's category grid and a home page in a real window, this tree's
# drawing against another build's (the code before kept cells, say), beside a bare paced window,
# taken in turns so that all meet the same load (bench/README.md). Run it under Xvfb:
#
#   cmake --build --preset release --target nurrivideo-draw-bench
#   BEFORE=path/to/older/nurrivideo-draw-bench xvfb-run -a -s '-screen 0 1920x1200x24' bench/compare-scrolling.sh
#
# SECONDS_SCROLLED (10) per run, RUNS (3) turns; without BEFORE only this tree's figures. PAGES picks
# the runs (by default each page scrolled by a timer and by the wheel); FAST=1 picks the fast wheel,
# the slow wheel, the drag and the glide on the category grid, each beside the bare window, and the
# wheels on the real category page (`page`: its posters over HTTP from a devserver, decoded as
# they come into view). LOAD=N
# adds N busy processes for the whole run, on top of whatever else the machine is doing. The last
# lines give each page's median frames a second and frames on time over the runs.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh

OURS=build/release/bench/nurrivideo-draw-bench
SECONDS_SCROLLED=${SECONDS_SCROLLED:-10}
RUNS=${RUNS:-3}
if [ "${FAST:-0}" = 1 ]; then
  PAGES=${PAGES:-"bare --fast-wheel,category --fast-wheel,page --fast-wheel,bare --wheel,category --wheel,page --wheel,bare --drag,category --drag,bare --glide,category --glide"}
else
  PAGES=${PAGES:-"grid,grid --tile-posters,home,grid --wheel,home --wheel"}
fi
export SDL_AUDIODRIVER=dummy

busy=()
results=$(mktemp)
stop_load() {
  if [ "${#busy[@]}" -gt 0 ]; then
    kill "${busy[@]}" 2>/dev/null || true
  fi
  rm -f "$results"
}
trap stop_load EXIT
for _ in $(seq "${LOAD:-0}"); do
  (while :; do :; done) &
  busy+=("$!")
done

# One run of a build on a page: its line, printed and kept for the medians.
take() {
  local run=$1 build=$2 binary=$3 page=$4
  local mode=${page%% *} flags=${page#"${page%% *}"} line
  # shellcheck disable=SC2086
  line=$("$binary" "$mode" "$SECONDS_SCROLLED" $flags 2>/dev/null | tail -1)
  printf 'run %d %-7s %s\n' "$run" "$build:" "$line"
  printf '%s\t%s\t%s\n' "$build" "$page" "$line" >>"$results"
}

echo "load before: $(uptime) (busy processes added: ${LOAD:-0})"
IFS=, read -r -a pages <<<"$PAGES"
for run in $(seq "$RUNS"); do
  for page in "${pages[@]}"; do
    take "$run" ours "$OURS" "$page"
    if [ -n "${BEFORE:-}" ]; then
      take "$run" before "$BEFORE" "$page"
    fi
  done
done
echo "load after: $(uptime)"
echo "medians over $RUNS runs (frames/s, % on time):"
for page in "${pages[@]}"; do
  for build in ours before; do
    lines=$(awk -F'\t' -v b="$build" -v p="$page" '$1 == b && $2 == p { print $3 }' "$results")
    [ -n "$lines" ] || continue
    fps=$(sed -n 's/.*: \([0-9.]*\) frames\/s.*/\1/p' <<<"$lines" | median)
    on=$(sed -n 's/.* \([0-9]*\) % on time.*/\1/p' <<<"$lines" | median)
    printf '  %-24s %-7s %s frames/s, %s %% on time\n' "$page" "$build" "$fps" "$on"
  done
done
