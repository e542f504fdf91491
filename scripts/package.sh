#!/usr/bin/env bash
# Builds the Debian package of the suite, tessaly_<version>_<arch>.deb, and
# prints its path. Installs what it needs first.
#
# A new build folder (BUILD_DIR, default build-package) is configured for a
# Release build without the tests and benchmarks; an existing one keeps its
# settings, so the package can come from a build made for other ends (the
# tests' own, in scripts/test-package.sh). Either way the program folder is
# /opt/tessaly. Arguments are passed on to CMake when it configures the
# folder. Install the result with: apt install ./<the printed path>
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh >&2

build=${BUILD_DIR:-build-package}
settings=(-DCMAKE_INSTALL_PREFIX=/opt/tessaly)
if [ ! -f "$build/CMakeCache.txt" ]; then
  settings+=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALY_BUILD_TESTS=OFF
    -DTESSALY_BUILD_BENCH=OFF)
fi
cmake -S . -B "$build" "${settings[@]}" "$@" >&2
cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" >&2
rm -f "$build"/tessaly_*.deb
(cd "$build" && cpack -G DEB) >&2
package=$(ls "$build"/tessaly_*.deb)
realpath "$package"
