#!/usr/bin/env bash
# Builds the uploader's tests with ThreadSanitizer into build-tsan/ (or
# $TSAN_BUILD_DIR) and runs them: its threads share one job list, and a data
# race there would otherwise show only now and then. Extra test binaries can
# be named on the command line (targets of the same build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TSAN_BUILD_DIR:-build-tsan}
targets=(uploader_tests "$@")

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build_dir" -DLODESTAR_WERROR=ON -DLODESTAR_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" "${launcher[@]}" >/dev/null
cmake --build "$build_dir" -j"${JOBS:-3}" --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
for target in "${targets[@]}"; do
  "$build_dir/bin/$target"
done
