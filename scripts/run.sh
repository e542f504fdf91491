#!/usr/bin/env bash
# Builds the whole suite and runs its main job. Installs what it needs first.
# Until the client exists, the main job is the text cipher's benchmark: the
# cipher layer's rate against the bare SEED and Base64 work it wraps.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$(nproc)"
bash scripts/bench-cipher.sh
