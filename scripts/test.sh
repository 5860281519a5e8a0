#!/usr/bin/env bash
# Installs what is needed, builds Lodestar and runs the whole test suite:
# unit tests, the windows under a private X server, the network tests inside
# network namespaces of their own, a bounded fuzzing run and the uploader's
# threads under ThreadSanitizer (scripts/sanitize.sh). The network
# tests make namespaces, so the suite runs as root (through sudo otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=FUZZ_SECONDS,BUILD_DIR,JOBS bash "$0" "$@"
fi

bash scripts/setup.sh
bash scripts/build.sh

# Windows are tested on a private display that goes away with this script;
# -noreset keeps it from resetting (and dropping clients that are just
# connecting) each time the last test process disconnects.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "$0: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
kill -0 "$xvfb_pid" 2>/dev/null || { echo "$0: the X server on $display did not start" >&2; exit 1; }

bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
bash scripts/sanitize.sh

(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j"$(nproc)")
