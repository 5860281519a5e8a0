#!/usr/bin/env bash
# Screenshots of the program among simulated devices, on a private X server:
#   main.png         the main window showing a simulated device
#   device-list.png  the device list with the devices it found
#
#   scripts/screenshots.sh FOLDER
#
# The program runs only inside the test network of tests/netns/harness.py
# (needs root, or sudo), never on the machine's own network. Build first
# (scripts/build.sh); BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ $# -ne 1 ]; then
  echo "usage: $0 FOLDER" >&2
  exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
program="$root/${BUILD_DIR:-build}/bin/lodestar"
if [ ! -x "$program" ]; then
  echo "$0: $program is missing; run scripts/build.sh first" >&2
  exit 1
fi

python=/usr/bin/python3
[ -x "$python" ] || python=python3
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# A free display number: no lock file and no socket.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "$0: no free X display number" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lodestar-shots.XXXXXX")
chmod 755 "$work"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
cleanup() {
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  "${sudo_cmd[@]}" rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A window manager gives the dialogs their title bars, as on a desktop.
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm_pid=$!
fi

# Runs inside the test network: starts the program in a fresh home, waits
# for the window with the given title, saves it, and ends the program.
cat >"$work/shoot.sh" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
program=$1 title=$2 file=$3
"$program" &
pid=$!
# The window that has the title and is on the screen (the program keeps
# its windows when they are hidden).
shown_window() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\": (" | awk '{ print $1 }'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
      echo "$id"
      return
    fi
  done
}
window=""
for _ in $(seq 150); do
  window=$(shown_window)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no window titled $title appeared" >&2
  kill "$pid"
  exit 1
fi
# Let the device's answers and the window's drawing settle.
sleep 2
import -window "$window" -frame "$file"
kill -TERM "$pid"
wait "$pid"
EOF
chmod 755 "$work/shoot.sh"

harness() {
  local home=$1
  shift
  mkdir -p "$home"
  "${sudo_cmd[@]}" env DISPLAY="$DISPLAY" "$python" tests/netns/harness.py --env "HOME=$home" "$@"
}

# One classic device with a volume and add-on packages: it is chosen by
# itself and shown in the main window.
harness "$work/home-main" --devices-per-adapter 1 \
  --set total_vol_size=1953514584 --set total_used_size=412316860 \
  --set 'pkg_installed=["eMule","pyLoad","SMART"]' \
  -- "$work/shoot.sh" "$program" Lodestar "$out/main.png"

# Models that are never chosen by themselves: the device list comes up with
# every device in it.
harness "$work/home-list" --adapters 2 --devices-per-adapter 2 --set mod_id=Avocet-31 \
  -- "$work/shoot.sh" "$program" "NAS Seeker" "$out/device-list.png"

echo "Screenshots in $out: main.png device-list.png"
