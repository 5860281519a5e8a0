#!/usr/bin/env bash
# A start over a settings file and a task file far larger than any real one
# (by default 256 MB of junk in Lodestar.conf, 512 MB in FerryTask.conf):
# neither is read, so the start-up warning naming them shows as soon as on
# any start. Goal: within 2 s. Prints the time until the warning shows and
# the program's peak resident size. Runs the program inside the test
# network of tests/netns/harness.py (needs root, a built tree and DISPLAY):
#
#     bash bench/oversized_start.sh [settings MB] [task file MB]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != --inside ]; then
  binary=${BUILD_DIR:-build}/bin/lodestar
  [ -x "$binary" ] || { echo "oversized_start.sh: build first (bash scripts/build.sh)" >&2; exit 1; }
  [ -n "${DISPLAY:-}" ] || { echo "oversized_start.sh: needs DISPLAY (an Xvfb will do)" >&2; exit 1; }
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo --preserve-env=DISPLAY)
  exec "${sudo_cmd[@]}" python3 tests/netns/harness.py -- bash "$0" --inside "$PWD/$binary" "${1:-256}" "${2:-512}"
fi
binary=$2
home=$(mktemp -d /tmp/lodestar-oversized-XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir "$home/Lodestar"
{ printf '[Ferry]\nUsername=admin\n'; head -c "$(($3 << 20))" /dev/zero | tr '\0' '#'; } >"$home/Lodestar/Lodestar.conf"
printf '[Info]\nTask_Num=1\n' >"$home/Lodestar/FerryTask.conf"
truncate -s "$(($4 << 20))" "$home/Lodestar/FerryTask.conf"
start=$(date +%s%N)
HOME=$home XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/.config "$binary" 2>"$home/errors.log" &
program=$!
until xwininfo -root -tree 2>/dev/null | grep -q '"Warning": ('; do
  if [ $(($(date +%s%N) - start)) -gt 60000000000 ]; then
    echo "no warning within 60 s"
    break
  fi
  sleep 0.02
done
echo "warning shown after $((($(date +%s%N) - start) / 1000000)) ms"
grep VmHWM "/proc/$program/status"
kill -TERM "$program"
wait "$program"
