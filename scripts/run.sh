#!/usr/bin/env bash
# Installs what is needed, builds Lodestar and starts it on your display.
#
#   scripts/run.sh          among simulated devices in a private test network
#                           (no real device is needed; the program's
#                           broadcasts never reach the machine's network)
#   scripts/run.sh --real   directly on the machine's own network, to reach
#                           real devices there
#
# The simulated run needs root or sudo (network namespaces) and uses a
# temporary home folder, so it leaves your own configuration alone.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=simulated
case "${1:-}" in
  "") ;;
  --real) mode=real ;;
  -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
  *) echo "usage: $0 [--real]" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ]; then
  echo "$0: DISPLAY is not set; start it from a desktop session" >&2
  exit 2
fi

bash scripts/setup.sh
bash scripts/build.sh
program="$(pwd)/${BUILD_DIR:-build}/bin/lodestar"

if [ "$mode" = real ]; then
  exec "$program"
fi
exec bash tests/netns/demo.sh -- "$program"
