#!/usr/bin/env bash
# Try Lodestar without a real device: runs COMMAND (the program) inside a
# private test network with two simulated devices of different models, on
# the user's X display; the first waits to be set up with the wizard.
# Nothing is sent on the machine's real network.
#
#   tests/netns/demo.sh [harness options] -- COMMAND ARGS...
#   tests/netns/demo.sh -- build/bin/Lodestar
#
# The program gets a fresh, temporary home folder, so the devices it
# remembers in the demo do not land in the user's own configuration
# (harness option --env HOME=... overrides it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -eq 0 ] || ! printf '%s\n' "$@" | grep -qx -- '--'; then
  echo "usage: $0 [harness options] -- COMMAND ARGS..." >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "$0: DISPLAY is not set; start it from a desktop session" >&2
  exit 2
fi
case "$DISPLAY" in
  :*|unix:*) ;;
  *) echo "$0: DISPLAY=$DISPLAY goes over TCP, which the private network cannot reach;" \
          "use a local display (:N)" >&2
     exit 2 ;;
esac
# X clients in another network namespace cannot use the abstract socket,
# they connect through /tmp/.X11-unix, which the namespaces share.
if [ ! -S "/tmp/.X11-unix/X$(echo "${DISPLAY#unix}" | sed 's/^://; s/\..*//')" ]; then
  echo "$0: no X socket for $DISPLAY under /tmp/.X11-unix" >&2
  exit 2
fi
export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"

python=/usr/bin/python3
[ -x "$python" ] || python=python3
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo --preserve-env=DISPLAY,XAUTHORITY)
fi

demo_home=$(mktemp -d "${TMPDIR:-/tmp}/lodestar-demo-home.XXXXXX")
chmod 755 "$demo_home"
trap '"${sudo_cmd[@]}" rm -rf "$demo_home"' EXIT

# The first device is new: it waits for the initialization wizard, shows its
# setup's progress at a pace a person can follow and answers at the end.
uninitialised=(--set-device 0:status=5 --set-device 0:raid_type=NONE --set-device 0:hd_amount=2
               --set-device 0:disk2_size=976748544 --set-device 0:progress_interval_ms=700
               --set-device 0:wizard_answer_last=true)

# The program takes the first suitable device that answers its discovery.
# The second device answers discoveries a second late, so a first start
# shows the new one with its wizard button; NAS Seeker lists both.
answers_later=(--set-device 1:misbehave_codes=[2] --set-device 1:delay_ms=1000)

"${sudo_cmd[@]}" "$python" "$here/harness.py" --devices-per-adapter 2 "${uninitialised[@]}" \
  "${answers_later[@]}" --env "HOME=$demo_home" "$@"
