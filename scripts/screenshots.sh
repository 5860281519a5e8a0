#!/usr/bin/env bash
# Screenshots of the program among simulated devices, on a private X server,
# in English and German (FOLDER/en, FOLDER/de), or in the languages named
# after the folder (FOLDER/<code> each):
#   program-main.png, program-device-list.png  the program itself at start:
#     the main window showing a device, the device list with those it found
#   every window, saved by the window_shots driver, which runs the program
#   in its own process and opens each: main window, device list, login
#   pop-up, the three message pop-ups, settings dialog, drive-mapping
#   dialog, the message boxes' information and warning signs, the
#   uploader's warning that its queue cannot be saved, the drop window, the
#   share chooser and the job queue window
#
#   scripts/screenshots.sh FOLDER [LANGUAGE...]     e.g. FOLDER fr
#
# The program runs only inside the test network of tests/netns/harness.py
# (needs root, or sudo), never on the machine's own network. Build first
# (scripts/build.sh); BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ $# -lt 1 ]; then
  echo "usage: $0 FOLDER [LANGUAGE...]" >&2
  exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
shift
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(en de)
for lang in "${languages[@]}"; do
  if [ "$lang" != en ] && [ ! -f "locale/$lang.po" ]; then
    echo "$0: no catalog locale/$lang.po" >&2
    exit 2
  fi
done
bin="$root/${BUILD_DIR:-build}/bin"
for tool in lodestar window_shots; do
  if [ ! -x "$bin/$tool" ]; then
    echo "$0: $bin/$tool is missing; run scripts/build.sh first" >&2
    exit 1
  fi
done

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
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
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

# The language is the LANG file beside the executable: each language gets a
# folder of its own with copies of the programs and the shared pictures and
# catalogs.
language_folder() {
  local lang=$1 folder="$work/bin-$1"
  mkdir -p "$folder"
  cp "$bin/lodestar" "$bin/window_shots" "$folder/"
  ln -sfn "$bin/resource" "$folder/resource"
  ln -sfn "$bin/locale" "$folder/locale"
  echo "$lang" >"$folder/LANG"
  chmod -R a+rX "$folder"
  echo "$folder"
}

# One classic device with a volume and add-on packages.
device=(--set total_vol_size=1953514584 --set total_used_size=412316860
        --set 'pkg_installed=["eMule","pyLoad","SMART","WordPress","gallery"]')

# A text as the language's catalog translates it.
translated() {
  local lang=$1 text=$2
  [ "$lang" != en ] || { echo "$text"; return; }
  awk -v id="msgid \"$text\"" '$0 == id { getline; sub(/^msgstr "/, ""); sub(/"$/, ""); print; exit }' \
    "locale/$lang.po"
}

for lang in "${languages[@]}"; do
  folder=$(language_folder "$lang")
  mkdir -p "$out/$lang"
  chmod 777 "$out/$lang"

  # The device is chosen by itself and shown in the main window.
  harness "$work/home-main-$lang" --devices-per-adapter 1 "${device[@]}" \
    -- "$work/shoot.sh" "$folder/lodestar" Lodestar "$out/$lang/program-main.png"

  # Models that are never chosen by themselves: the device list comes up
  # with every device in it, under its title in that language.
  seeker_title=$(translated "$lang" "NAS Seeker")
  harness "$work/home-list-$lang" --adapters 2 --devices-per-adapter 2 --set mod_id=Avocet-31 \
    -- "$work/shoot.sh" "$folder/lodestar" "$seeker_title" "$out/$lang/program-device-list.png"

  harness "$work/home-shots-$lang" --devices-per-adapter 2 "${device[@]}" --env "LODESTAR_SHOTS_DIR=$out/$lang" \
    -- "$folder/window_shots"
done

echo "Screenshots in $out/{$(IFS=,; echo "${languages[*]}")}:"
(cd "$out/${languages[0]}" && ls *.png | tr '\n' ' ')
echo
