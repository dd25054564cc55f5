#!/usr/bin/env bash
# scripts/demo ends cleanly however its app ends: the window closed with the server still up, the
# server gone before the app, and Ctrl+C on the terminal. Each ends with status 0, leaves no file in
# the temporary folder and no server running. The script runs as it is, in a copy of the tree whose
# build, server and app are small stand-ins, so nothing is built.
#
#   tests/e2e/demo-exit.sh SOURCE_DIR
set -euo pipefail
source_dir="${1:?usage: demo-exit.sh SOURCE_DIR}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

# Waits until the file exists; a generous bound only so that a broken script cannot hang the test.
wait_for() {
  for _ in $(seq 600); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  fail "$1 never appeared"
}

# The tree the demo script runs in: scripts/demo itself, and stand-ins for everything it starts.
make_tree() {
  local tree="$1"
  mkdir -p "$tree/scripts" "$tree/bin" "$tree/build/release/src" "$tree/build/release/devserver"
  cp "$source_dir/scripts/demo" "$tree/scripts/demo"
  printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps"
  printf '#!/bin/sh\necho "%s/media"\n' "$tree" >"$tree/scripts/make-media"
  printf '#!/bin/sh\nexit 0\n' >"$tree/bin/cmake"
  touch "$tree/build/release/CMakeCache.txt"
  # The server says it listens, notes its process id and waits to be ended.
  cat >"$tree/build/release/devserver/nurrivideo-devserver" <<EOF
#!/bin/sh
echo \$\$ >"$tree/server.pid"
echo "listening on 127.0.0.1:8800"
exec sleep 600
EOF
  # The app does what its case asks once it runs, then ends as the real one does: with status 0,
  # Ctrl+C included (it ends through its normal shutdown).
  cat >"$tree/build/release/src/nurrivideo" <<EOF
#!/usr/bin/env bash
trap 'exit 0' INT TERM
case "\$DEMO_CASE" in
  server-gone) kill "\$(cat "$tree/server.pid")"; while kill -0 "\$(cat "$tree/server.pid")" 2>/dev/null; do sleep 0.05; done ;;
esac
touch "$tree/app.running"
[ "\$DEMO_CASE" = ctrl-c ] || exit 0
while :; do sleep 0.05; done
EOF
  chmod +x "$tree/scripts/"* "$tree/bin/cmake" "$tree/build/release/devserver/nurrivideo-devserver" \
    "$tree/build/release/src/nurrivideo"
}

for case_name in window-closed server-gone ctrl-c; do
  tree="$work/$case_name"
  make_tree "$tree"
  temporary="$tree/tmp"
  mkdir -p "$temporary"
  status=0
  # Its own process group, as a terminal's foreground job: Ctrl+C reaches the script and the app.
  (cd "$tree" && DEMO_CASE="$case_name" TMPDIR="$temporary" DISPLAY=:99 PATH="$tree/bin:$PATH" NV_DEMO_PORT=8800 \
    exec setsid scripts/demo >"$tree/out.txt" 2>&1 </dev/null) &
  demo=$!
  # setsid runs the script in place (a background job is no group leader), so its id names the group.
  if [ "$case_name" = ctrl-c ]; then
    wait_for "$tree/app.running"
    kill -INT -- "-$demo"
  fi
  wait "$demo" || status=$?
  [ "$status" -eq 0 ] || { cat "$tree/out.txt" >&2; fail "status $status"; }
  left="$(ls -A "$temporary")"
  [ -z "$left" ] || fail "left behind: $left"
  ! kill -0 "$(cat "$tree/server.pid")" 2>/dev/null || fail "the server still runs"
done
echo "the demo ended cleanly in every case"
