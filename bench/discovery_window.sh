#!/usr/bin/env bash
# The device list and its event loop under a swarm of simulated devices that
# answer one discovery at once, then under a flood of their repeated answers,
# then under a flood of made-up devices (LODESTAR_MADE_UP_DEVICES, default
# 60000, over LODESTAR_MADE_UP_SECONDS, default 12) after which the
# remembered device answers once, first with usual answers, then with
# answers filled up to the packet size, then with a full answer and a usual
# one from each made-up device. Prints devices stored, kept and
# listed, the time until the list shows them all, the worst event-loop delay
# (timed by the window manager's ping), CPU time, memory, and how soon the
# remembered device is followed. Runs inside the test network of tests/netns/harness.py
# (needs root, a built tree and DISPLAY):
#
#     bash bench/discovery_window.sh [devices] [flood answers]   # default 2000 200000
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-2000}
flood=${2:-200000}
binary=${BUILD_DIR:-build}/bin/discovery_window_bench
if [ ! -x "$binary" ]; then
  echo "discovery_window.sh: build first (bash scripts/build.sh)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "discovery_window.sh: needs DISPLAY (an Xvfb will do)" >&2
  exit 1
fi
python=/usr/bin/python3
[ -x "$python" ] || python=python3
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo --preserve-env=DISPLAY)
exec "${sudo_cmd[@]}" "$python" tests/netns/harness.py --swarm "$size" \
  --env LODESTAR_SWARM_SIZE="$size" --env LODESTAR_FLOOD_ANSWERS="$flood" \
  --env LODESTAR_MADE_UP_DEVICES="${LODESTAR_MADE_UP_DEVICES:-60000}" \
  --env LODESTAR_MADE_UP_SECONDS="${LODESTAR_MADE_UP_SECONDS:-12}" -- \
  "$binary" --gtest_brief=1
