#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTEVRA_WARNINGS_AS_ERRORS=ON -DTEVRA_BUILD_TESTS=ON -DTEVRA_BUILD_BENCHMARKS=ON
cmake --build build/test --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/test --output-on-failure --parallel "$(nproc)"

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/run-sanitized-tests.sh
