#!/usr/bin/env bash
# The sanitizer runs of CI: the whole unit suite under AddressSanitizer + UndefinedBehaviorSanitizer
# (build-asan; the window tests under Xvfb), the thread test under ThreadSanitizer (build-tsan),
# then every fuzzer briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

configure_and_build() {
    local build="$1"; shift
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXMORA_BUILD_BENCHMARKS=OFF "${launcher[@]}" "$@"
    cmake --build "$build" --parallel "$(nproc)" --target VexmoraTests
}

scratch_home="$(mktemp -d)"
trap 'rm -rf "$scratch_home"' EXIT

configure_and_build build-asan -DVEXMORA_SANITIZE_ADDRESS=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# JUCE's own GIF reader, which the comparison suite runs, reads before its buffer on every file.
HOME="$scratch_home" build-asan/tests/VexmoraTests --gtest_filter='-*OnDisplay.*:GifDecodingAgainstFramework.*'
HOME="$scratch_home" python3 tests/integration/with_xvfb.py build-asan/tests/VexmoraTests --gtest_filter='*OnDisplay.*'
unset ASAN_OPTIONS UBSAN_OPTIONS

configure_and_build build-tsan -DVEXMORA_SANITIZE_THREAD=ON
HOME="$scratch_home" \
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    build-tsan/tests/VexmoraTests --gtest_filter='ThreadSafety*'

scripts/fuzz.sh 15
