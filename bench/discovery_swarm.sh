#!/usr/bin/env bash
# How many answers of one discovery the program stores when a swarm of
# simulated devices answers at once, and how long that takes. Runs inside the
# test network of tests/netns/harness.py (needs root and a built tree):
#
#     bash bench/discovery_swarm.sh [devices]      # default 300
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-300}
binary=${BUILD_DIR:-build}/bin/controller_swarm_netns_test
if [ ! -x "$binary" ]; then
  echo "discovery_swarm.sh: build first (bash scripts/build.sh)" >&2
  exit 1
fi
python=/usr/bin/python3
[ -x "$python" ] || python=python3
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
exec "${sudo_cmd[@]}" "$python" tests/netns/harness.py --swarm "$size" --env LODESTAR_SWARM_SIZE="$size" -- \
  "$binary" --gtest_brief=1 --gtest_filter=Swarm.EveryAnswerOfOneDiscoveryIsStored
