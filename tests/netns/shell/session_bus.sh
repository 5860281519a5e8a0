#!/bin/sh
# Runs a test on a session bus of its own, with a private home and runtime
# folder, so that the GVfs daemons the bus starts on demand (and the FUSE
# view of their mounts) live and die with the test, apart from the user's.
set -u
dir=$(mktemp -d /tmp/lodestar-bus.XXXXXX) || exit 1
mkdir -m 700 "$dir/run" "$dir/home"
HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" dbus-run-session -- "$@"
code=$?
for view in "$dir/run/gvfs" "$dir/home/.cache/gvfs"; do
  if grep -qs " $view " /proc/mounts; then
    fusermount -u -z "$view" 2>/dev/null
  fi
done
rm -rf "$dir"
exit $code
