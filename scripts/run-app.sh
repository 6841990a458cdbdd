#!/usr/bin/env bash
# Installs what is missing, builds TevraTests and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCHMARKS=OFF
cmake --build build/app --parallel "$(nproc)"
exec build/app/host/TevraTests "$@"
