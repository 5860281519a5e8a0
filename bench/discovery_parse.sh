#!/usr/bin/env bash
# Discovery-answer parses a second, now and before the parser was made fast:
# builds the parse benchmark of the older revision in a scratch worktree and
# runs both, each pinned to one core, and prints them side by side.
#
#     bash bench/discovery_parse.sh [old-revision]
#
# The old revision defaults to the last one with the first parser (key
# lookups by repeated search, the C library's text conversion, formatted
# addresses). Needs a built tree (bash scripts/build.sh) and the git history.
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:-c5e56a5^}
build=${BUILD_DIR:-build}
new_bench=$build/bin/discovery_bench
if [ ! -x "$new_bench" ]; then
  echo "discovery_parse.sh: build first (bash scripts/build.sh)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'git worktree remove --force "$scratch/tree" >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
git worktree add --detach "$scratch/tree" "$old" >/dev/null 2>&1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
echo "building the parse benchmark of $(git rev-parse --short "$old") ..." >&2
cmake -S "$scratch/tree" -B "$scratch/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$scratch/build" -j"$(nproc)" --target discovery_bench >/dev/null

core=$(( $(nproc) - 1 ))
run() {
  taskset -c "$core" "$1" --benchmark_filter='^ParseDiscoveryAnswer' --benchmark_repetitions=10 \
    --benchmark_format=json 2>/dev/null
}
run "$scratch/build/bin/discovery_bench" >"$scratch/old.json"
run "$new_bench" >"$scratch/new.json"

python3 - "$scratch/old.json" "$scratch/new.json" <<'EOF'
import json, sys

# The fastest of the runs: on a shared machine other work only ever adds time.
def fastest(path):
    times = {}
    for r in json.load(open(path))["benchmarks"]:
        if r.get("run_type") == "iteration":
            times[r["run_name"]] = min(times.get(r["run_name"], float("inf")), r["cpu_time"])
    return times

old = fastest(sys.argv[1])["ParseDiscoveryAnswer"]
new = fastest(sys.argv[2])
print(f"{'discovery-answer parse, fastest of 10 runs':42} {'ns/parse':>9} {'parses/s':>11} {'speed-up':>9}")
print(f"{'old: into a new record':42} {old:9.0f} {1e9 / old:11,.0f} {1:8.1f}x")
labels = {"ParseDiscoveryAnswer": "now: into a new record",
          "ParseDiscoveryAnswerRecycled": "now: into a recycled record (the program)"}
for name, label in labels.items():
    if name in new:
        print(f"{label:42} {new[name]:9.0f} {1e9 / new[name]:11,.0f} {old / new[name]:8.1f}x")
EOF
