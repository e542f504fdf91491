#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# (TESSALY_SANITIZE=ON) in a build folder of its own (SANITIZE_BUILD_DIR,
# default build-san) and runs every test once, as the current user, through
# scripts/test.sh, which installs what the build needs. A memory error, a
# leak or undefined behaviour fails the test it happens in. Leaks inside
# system libraries, not the suite's own, are suppressed by
# tests/sanitizer/lsan.supp.
#
# Exits non-zero when a test failed; ends with how long it all took.
set -euo pipefail
cd "$(dirname "$0")/.."

export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

started=$(date +%s)
status=0
# The package is made from a plain build: programs with runtime checks are
# no installation.
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-san} TEST_ONCE=1 TEST_PACKAGE=0 \
  TEST_JOBS=${TEST_JOBS:-8} TEST_TIMEOUT=${TEST_TIMEOUT:-600} \
  bash scripts/test.sh -DTESSALY_SANITIZE=ON -DTESSALY_BUILD_BENCH=OFF || status=$?
elapsed=$(( $(date +%s) - started ))
printf 'sanitize: %s after %dm%02ds\n' "$([ "$status" -eq 0 ] && echo passed || echo failed)" \
  $((elapsed / 60)) $((elapsed % 60))
exit "$status"
