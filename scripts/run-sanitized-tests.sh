#!/usr/bin/env bash
# Builds the libraries, the programs and every unit and screen test with
# AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer in
# build/asan and runs them there: the unit and screen tests, and the journeys
# labelled sanitized_journey (the program driven from start to a closed
# window) beside them. Any report fails the run: ASan stops at the first
# error, UBSan is built not to recover, and LeakSanitizer fails the test whose
# process leaked. A journey reads the exit status of the program it closes, so
# a report the program prints as it quits fails the journey too.
#
# The test command compiles the test executables here only (its normal build
# compiles the programs), so warnings are errors here as there.
# Benchmarks stay off: they measure speed, which the sanitizers distort.
# The fatal-signal test's helper writes through a null pointer on purpose; it
# is built without UBSan's null check (tests/telemetry/CMakeLists.txt).
# -O1 -g1 is all the sanitizers need: their reports still name function, file
# and line, and the build takes far less time than at -O2 -g. The test
# executables themselves are compiled at -O0, which the sanitizers check just
# as well, in two thirds of the time.
# With TEVRA_PHASE_LOG set (the test command sets it), the times of the
# build and of the suite are added to that file.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TEVRA_ASAN_BUILD_DIR:-build/asan}
suppressions="$PWD/tests/sanitizers"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

bash scripts/install-deps.sh

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

start=$(date +%s)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTEVRA_WARNINGS_AS_ERRORS=ON -DTEVRA_BUILD_TESTS=ON -DTEVRA_BUILD_UNIT_TESTS=ON \
  -DTEVRA_BUILD_BENCHMARKS=OFF -DTEVRA_TEST_COMPILE_OPTIONS=-O0 \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS=$sanitize" \
  "-DCMAKE_EXE_LINKER_FLAGS=$sanitize" "-DCMAKE_SHARED_LINKER_FLAGS=$sanitize" \
  "${launcher[@]}"
cmake --build "$build" --parallel "$(nproc)"
built=$(date +%s)
[ -n "${TEVRA_PHASE_LOG:-}" ] && echo "sanitized build: $((built - start)) s" >> "$TEVRA_PHASE_LOG"

export QT_QPA_PLATFORM=offscreen
# No strict_string_checks: with it, ASan takes libxkbcommon's strndup() of a
# keymap name that is not NUL-terminated (which strndup allows) for an
# overflow, and every program with a window fails at start.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=0:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp"
rc=0
# One run, so the journeys (started first: they take longest) overlap the
# unit tests. The program draws with Qt Quick's software renderer there (see
# tests/journeys/harness.py); the journeys wait for it as long as in the
# normal run.
TEVRA_JOURNEY_QUICK_BACKEND=software ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" \
  --label-regex '^(unit|sanitized_journey)$' || rc=$?
done_at=$(date +%s)
[ -n "${TEVRA_PHASE_LOG:-}" ] && echo "sanitized suite: $((done_at - built)) s$([ $rc -eq 0 ] || echo " (failed, status $rc)")" >> "$TEVRA_PHASE_LOG"

echo "Sanitized build: $((built - start)) s; sanitized suite: $((done_at - built)) s"
exit $rc
