#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test headless: the unit and screen suites offscreen, the journeys on
# virtual X displays of their own. Then builds the tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the suite there.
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
    -DTEVRA_WARNINGS_AS_ERRORS=ON -DTEVRA_BUILD_TESTS=ON -DTEVRA_BUILD_BENCHMARKS=ON \
    "${launcher[@]}"
  cmake --build build/test --parallel "$(nproc)"
}
phase build build

export QT_QPA_PLATFORM=offscreen
phase suite ctest --test-dir build/test --output-on-failure --parallel "$(nproc)"

# Notes its own two phases (sanitized build, sanitized suite).
bash scripts/run-sanitized-tests.sh
