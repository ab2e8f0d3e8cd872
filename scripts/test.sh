#!/usr/bin/env bash
# Installs the dependencies, builds everything, runs the sanitizer and fuzzing runs, builds the
# Debian package and tests it installed, then runs every test (the X11 tests start their own Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
.ci/install-deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVEXMORA_BUILD_TESTS=ON -DVEXMORA_BUILD_BENCHMARKS=ON
cmake --build build --parallel "$(nproc)"
./scripts/sanitizers.sh
./scripts/test-package.sh build
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
