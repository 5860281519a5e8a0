#!/usr/bin/env bash
# Installs what is needed, builds Lodestar and runs the whole test suite:
# unit tests, the windows under a private X server, the network tests inside
# network namespaces of their own, and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
bash scripts/build.sh

# Windows are tested on a private display that goes away with this script;
# -noreset keeps it from resetting (and dropping clients that are just
# connecting) each time the last test process disconnects.
display=:97
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

(cd build && ctest --output-on-failure -j"$(nproc)")
