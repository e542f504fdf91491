#!/usr/bin/env bash
# Builds the Debian package of the suite, tessaly_<version>_<arch>.deb, and
# prints its path. Installs what it needs first.
#
# A new build folder (BUILD_DIR, default build-package) is configured for a
# Release build without the tests and benchmarks; an existing one keeps its
# settings, so the package can come from a build made for other ends (the
# tests' own, in scripts/test-package.sh). Either way the program folder is
# /opt/tessaly. Arguments are passed on to CMake when it configures the
# folder. PACKAGE_TARGETS, when set, names the targets to build (the
# installed programs and whatever else the caller needs from the folder)
# instead of everything in it. Install the result with:
# apt install ./<the printed path>
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh >&2

build=${BUILD_DIR:-build-package}
settings=(-DCMAKE_INSTALL_PREFIX=/opt/tessaly)
if [ ! -f "$build/CMakeCache.txt" ]; then
  settings+=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALY_BUILD_TESTS=OFF
    -DTESSALY_BUILD_BENCH=OFF)
fi
targets=()
if [ -n "${PACKAGE_TARGETS:-}" ]; then
  read -ra targets <<<"$PACKAGE_TARGETS"
  # With what the package carries beside the programs.
  targets=(--target "${targets[@]}" tessaly_package_changelog)
fi
# The package holds what was built; CPack then builds nothing more.
settings+=(-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY="$([ ${#targets[@]} -gt 0 ] && echo ON || echo OFF)")
cmake -S . -B "$build" "${settings[@]}" "$@" >&2
cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" "${targets[@]}" >&2
rm -f "$build"/tessaly_*.deb
(cd "$build" && cpack -G DEB) >&2
package=$(ls "$build"/tessaly_*.deb)
realpath "$package"
