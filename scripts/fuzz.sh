#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang in build/fuzz and runs each
# for a given time, one after the other:
#
#   bash scripts/fuzz.sh [seconds per target, default 60] [target...]
#
# Targets: import_file stored_document rpc_message devices_output run_output
# release_feed version_compare inspector_answer (all when none is named). New inputs go to
# build/fuzz/corpus/<target>; a crash, hang, leak or sanitizer report leaves
# its input in build/fuzz/artifacts/<target>/ and makes the script fail. Copy
# such an input into fuzz/corpus/<target>/ with the fix, so that the test
# suite replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
all=(import_file stored_document rpc_message devices_output run_output release_feed version_compare inspector_answer)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
# Longer inputs are cut by the mutator; the corpus keeps its larger seeds.
max_len=${FUZZ_MAX_LEN:-65536}
# Seconds one input may take; raise it on a crowded machine, where the wall
# clock runs far ahead of the CPU time an input gets.
timeout=${FUZZ_TIMEOUT:-10}

bash scripts/install-deps.sh
# clang and its libFuzzer runtime: only fuzzing needs them.
missing=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Everything the targets reach is instrumented for coverage, memory errors
# and undefined behaviour; only the fuzz executables carry libFuzzer's main.
# clang 14 cannot compile coroutines with the "function" check ("Cannot
# represent a difference across sections"); it only checks calls through
# mistyped function pointers.
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all -fno-omit-frame-pointer"
sanitize="-fsanitize=address,undefined"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCHMARKS=OFF -DTEVRA_BUILD_FUZZERS=ON -DTEVRA_WARNINGS_AS_ERRORS=OFF \
  "-DCMAKE_CXX_FLAGS=$instrument" "-DCMAKE_EXE_LINKER_FLAGS=$sanitize" "-DCMAKE_SHARED_LINKER_FLAGS=$sanitize"
cmake --build build/fuzz --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
failed=()
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  artifacts=build/fuzz/artifacts/$target
  mkdir -p "$work" "$artifacts"
  echo "== $target: $seconds s"
  set +e
  build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2560 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$work" "fuzz/corpus/$target" > "build/fuzz/$target.log" 2>&1
  status=$?
  set -e
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|SUMMARY|==[0-9]+==ERROR)' "build/fuzz/$target.log" || true
  [ "$status" -ne 0 ] && failed+=("$target")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]} (inputs in build/fuzz/artifacts/)"
  exit 1
fi
echo "No problems found."
