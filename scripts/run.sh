#!/usr/bin/env bash
# Builds the whole suite and runs its main job. Installs what it needs first.
# Until the client exists, the main job is the text cipher's benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)"
[ -x "$build/bench/tessaly_bench" ] && "$build/bench/tessaly_bench"
ctest --test-dir "$build" -N | tail -1
