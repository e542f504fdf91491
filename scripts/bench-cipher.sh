#!/usr/bin/env bash
# Runs the text cipher benchmark in a Release build and prints the cipher
# layer's rate as a share of the bare SEED and Base64 work it wraps (the
# fastest of several repetitions each, so a busy machine skews it less).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-release}
repetitions=${BENCH_REPETITIONS:-10}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALY_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target tessaly_bench
"$build/bench/tessaly_bench" --benchmark_filter='Seed|Cipher' \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_format=json 2>/dev/null |
python3 -c '
import json, sys
# Every benchmark handles one 64 KiB block per iteration, so times compare.
times = {}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("aggregate_name") == "min":
        times[b["run_name"]] = b["cpu_time"]
ok = True
for step in ("Encrypt", "Decrypt"):
    raw, layer = times["RawSeedBase64" + step], times["CipherLayer" + step]
    share = raw / layer
    ok &= share >= 0.85
    print(f"{step}: cipher layer {layer:.0f} ns, raw {raw:.0f} ns per 64 KiB: {share:.0%} of the raw rate")
sys.exit(0 if ok else 1)
'
