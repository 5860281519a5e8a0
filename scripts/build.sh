#!/usr/bin/env bash
# Configures and builds Lodestar into build/ (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DLODESTAR_WERROR=ON "$@" >/dev/null
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"
