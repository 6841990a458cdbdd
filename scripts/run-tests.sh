#!/usr/bin/env bash
# Installs what is missing and runs every test headless, in two builds:
#  - build/test, as users get it (-O2, warnings as errors): the programs, the
#    libraries and the benchmarks (compiled, never run here); its suite walks
#    the journeys through the built program, each on a virtual X display of
#    its own, and checks the Debian packages and the layers.
#  - build/asan (scripts/run-sanitized-tests.sh): the same code and every
#    unit and screen test, compiled once, there, with AddressSanitizer and
#    UndefinedBehaviorSanitizer; its suite runs them and three journeys.
# Ends with the time each phase took (also when one fails).
set -euo pipefail
cd "$(dirname "$0")/.."

export TEVRA_PHASE_LOG
TEVRA_PHASE_LOG=$(mktemp)
start_all=$(date +%s)
report_phases() {
  echo "Phases:"
  sed 's/^/  /' "$TEVRA_PHASE_LOG"
  echo "  total: $(($(date +%s) - start_all)) s"
  rm -f "$TEVRA_PHASE_LOG"
}
trap report_phases EXIT
# phase NAME COMMAND...: runs the command and notes how long it took.
phase() {
  local name=$1 began rc=0
  shift
  began=$(date +%s)
  "$@" || rc=$?
  echo "$name: $(($(date +%s) - began)) s$([ $rc -eq 0 ] || echo " (failed, status $rc)")" >> "$TEVRA_PHASE_LOG"
  return $rc
}

phase install bash scripts/install-deps.sh

# A compiler cache, where one is installed, makes rebuilds in other checkouts
# of the same sources cheap.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# -g1 keeps function names and line tables (all that backtraces and the
# crash reports use) and spares the compiler the full debug information.
build() {
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DTEVRA_WARNINGS_AS_ERRORS=ON -DTEVRA_BUILD_TESTS=ON -DTEVRA_BUILD_UNIT_TESTS=OFF \
    -DTEVRA_BUILD_BENCHMARKS=ON \
    "${launcher[@]}"
  cmake --build build/test --parallel "$(nproc)"
}
phase build build

export QT_QPA_PLATFORM=offscreen
phase suite ctest --test-dir build/test --output-on-failure --parallel "$(nproc)"

# Notes its own two phases (sanitized build, sanitized suite).
bash scripts/run-sanitized-tests.sh
