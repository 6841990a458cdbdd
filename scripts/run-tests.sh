#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test headless: the unit and screen suites offscreen, the journeys on
# virtual X displays of their own. Then builds the tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the suite there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# A compiler cache, where one is installed, makes rebuilds in other checkouts
# of the same sources cheap.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTEVRA_WARNINGS_AS_ERRORS=ON -DTEVRA_BUILD_TESTS=ON -DTEVRA_BUILD_BENCHMARKS=ON \
  "${launcher[@]}"
cmake --build build/test --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/test --output-on-failure --parallel "$(nproc)"

bash scripts/run-sanitized-tests.sh
