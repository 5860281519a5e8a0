#!/usr/bin/env bash
# Kills the program (SIGKILL) at random moments while it uploads a queue,
# many times over, restarting it each time, and checks that every file ends
# whole on the server with no job lost or duplicated, also where several files
# share one name, and that no name a user would take for a finished upload
# ever holds a part of a file. Every other round the uploader's engine runs
# in its place and removes jobs while they upload: a removed job is never
# doubled and leaves no hidden upload on the server. Runs inside the test
# network (root needed) on a display (a private Xvfb when DISPLAY is unset):
#
#     bench/ferry_crash.sh [ROUNDS]      default 300; build/ must be built
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-300}
xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  n=150
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  sleep 1
fi
tests/netns/harness.py --env LODESTAR_CRASH_ROUNDS="$rounds" -- build/bin/uploader_crash_netns_test
