#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz and runs each of them in parallel
# for a fixed time. Fails on any crash, leak, sanitizer report, timeout or out-of-memory.
#   scripts/fuzz.sh            15 s per target (in parallel), as CI runs it
#   scripts/fuzz.sh 600        ten minutes per target
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-15}"
build=build-fuzz
targets=(FuzzStateAndEditor FuzzPatientDocument FuzzPatientIntoEditor FuzzSkinIni FuzzSkinImages)

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXMORA_FUZZ=ON -DVEXMORA_BUILD_BENCHMARKS=OFF \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}"
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
python3 tests/fuzz/make_seeds.py files "$seeds"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

pids=()
for target in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$target"
    artifacts="$build/fuzz-findings/$target/"
    mkdir -p "$corpus" "$artifacts"
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "$seeds/$target" \
        > "$build/fuzz-$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    log="$build/fuzz-${targets[$i]}.log"
    if ! wait "${pids[$i]}" || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:" "$log"; then
        echo "FINDING in ${targets[$i]} (see $log and $build/fuzz-findings/${targets[$i]}/)"
        tail -n 40 "$log"
        status=1
    else
        echo "${targets[$i]}: $(grep -E '^#[0-9]+.*(DONE|pulse)' "$log" | tail -n 1)"
        grep -E "stat::number_of_executed_units" "$log" || true
    fi
done
exit "$status"
