#!/usr/bin/env bash
# Every text the program marks for translation (xgettext over the sources
# makes the template) has a translation in every catalog, and every catalog
# compiles with msgfmt's checks.
#
#   tests/locale/check_catalogs.sh SOURCE_ROOT
set -euo pipefail
cd "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

folders=()
for folder in discovery platform shell uploader wizard; do
  [ -d "$folder" ] && folders+=("$folder")
done
find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) | sort >"$work/files"
xgettext --from-code=UTF-8 --language=C++ -k_ -kwxTRANSLATE -kwxPLURAL:1,2 \
  --files-from="$work/files" -o "$work/Lodestar.pot"

status=0
for po in locale/*.po; do
  if ! msgfmt --check -o /dev/null "$po"; then
    echo "$po: msgfmt --check fails" >&2
    status=1
  fi
  # Without --use-untranslated an empty translation counts as missing.
  if ! msgcmp "$po" "$work/Lodestar.pot" 2>"$work/missing"; then
    echo "$po lacks translations:" >&2
    grep -v "warning:" "$work/missing" >&2
    status=1
  fi
done
exit $status
