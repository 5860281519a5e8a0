#!/usr/bin/env bash
# Builds the uploader's tests with a sanitizer and runs them: ThreadSanitizer
# by default (its threads share one job list, and a data race there would
# otherwise show only now and then), or SANITIZER=address,undefined. Each
# sanitizer builds into build-<sanitizer>/ (or $SANITIZE_BUILD_DIR). Extra
# test targets of the same build can be named on the command line; targets
# whose name ends in _netns_test run inside the test network's harness.
# --all builds every target instead and runs the whole suite through CTest
# (window tests need $DISPLAY, network tests root), e.g.
#   SANITIZER=address,undefined scripts/sanitize.sh --all
set -euo pipefail
cd "$(dirname "$0")/.."
sanitizer=${SANITIZER:-thread}
build_dir=${SANITIZE_BUILD_DIR:-build-${sanitizer//,/-}}
all=false
if [ "${1:-}" = --all ]; then
  all=true
  shift
fi

targets=(uploader_tests)
[ -e tests/netns/uploader/CMakeLists.txt ] && targets+=(uploader_ftp_netns_test uploader_vsftpd_netns_test)
targets+=("$@")

flags="-fsanitize=$sanitizer -fno-omit-frame-pointer"
[[ $sanitizer == *undefined* ]] && flags+=" -fno-sanitize-recover=undefined"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build_dir" -DLODESTAR_WERROR=ON -DLODESTAR_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizer" \
  "${launcher[@]}" >/dev/null
if $all; then
  cmake --build "$build_dir" -j"${JOBS:-3}"
else
  cmake --build "$build_dir" -j"${JOBS:-3}" --target "${targets[@]}"
fi

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 ${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp ${LSAN_OPTIONS:-}"
# GTK's accessibility bridge keeps its bus connection and strings to the end
# of the process; no test needs it, and without it no leak report names it.
export NO_AT_BRIDGE=1
if $all; then
  (cd "$build_dir" && ctest --output-on-failure -j"${JOBS:-3}")
  exit
fi
for target in "${targets[@]}"; do
  if [[ $target == *_netns_test ]]; then
    python3 tests/netns/harness.py -- "$build_dir/bin/$target"
  else
    "$build_dir/bin/$target"
  fi
done
