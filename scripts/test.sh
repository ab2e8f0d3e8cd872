#!/usr/bin/env bash
# Installs the dependencies, builds everything, runs the sanitizer and fuzzing runs, builds the
# Debian package and tests it installed, then runs every test (the X11 tests start their own Xvfb),
# then cross-builds the Windows deliverables and tests them under Wine. Each stage prints when it
# starts and how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

# Compiles are cached across runs and build folders; paths are taken relative to the checkout.
export CCACHE_BASEDIR="$PWD"
run_started=$SECONDS
stage() {
    local name="$1"; shift
    local started=$SECONDS
    echo "=== $(date -u +%H:%M:%S) stage $name"
    "$@"
    echo "=== $(date -u +%H:%M:%S) stage $name took $((SECONDS - started)) s (run so far $((SECONDS - run_started)) s)"
}

build_linux() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVEXMORA_BUILD_TESTS=ON -DVEXMORA_BUILD_BENCHMARKS=ON \
          -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    cmake --build build --parallel "$(nproc)"
}

stage install-deps .ci/install-deps
stage linux-build build_linux
stage sanitizers ./scripts/sanitizers.sh
stage package ./scripts/test-package.sh build
stage ctest ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
# The Windows deliverables and the installer, cross-built; configured with the tests already, so
# that the windows-tests stage builds their programs without configuring again.
stage windows-build env VEXMORA_BUILD_TESTS=ON ./scripts/build-windows.sh
# Under Wine: the unit tests, the VST3 host, the null test against Linux, the standalone, the
# validator, the files' resources and the installer (installed, its VST3 in the host tests, upgraded,
# uninstalled, and its pages clicked through).
stage windows-tests ./scripts/test-windows.sh
