#!/usr/bin/env bash
# Kills the uploader (SIGKILL) at random moments during a queue of uploads
# many times over, restarting it from its task file each time, and checks
# that every file ends whole on the server with no job lost or duplicated.
# Runs inside the test network (root needed):
#
#     bench/ferry_crash.sh [ROUNDS]      default 300; build/ must be built
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-300}
exec tests/netns/harness.py --env LODESTAR_CRASH_ROUNDS="$rounds" -- build/bin/uploader_crash_netns_test
