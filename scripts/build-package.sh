#!/usr/bin/env bash
# Builds the Debian packages: a release build of the programs alone (no tests
# or benchmarks) in build/package, then `cpack -G DEB` there. Ends with the
# paths of tevra-tests_<version>_<arch>.deb and tevra-run_<version>_<arch>.deb.
#
#   bash scripts/build-package.sh
#   sudo apt install ./build/package/tevra-run_*.deb ./build/package/tevra-tests_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${TEVRA_PACKAGE_BUILD_DIR:-build/package}
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCHMARKS=OFF "${launcher[@]}"
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
ls -1 "$PWD/$build"/*.deb
