#!/usr/bin/env bash
# Installs the dependencies, builds Vexmora, installs the VST3 into ~/.vst3 and starts the standalone.
set -euo pipefail
cd "$(dirname "$0")/.."
.ci/install-deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVEXMORA_BUILD_TESTS=OFF -DVEXMORA_BUILD_BENCHMARKS=OFF
cmake --build build --parallel "$(nproc)" --target VexmoraShippedFiles
cmake --install build
exec build/targets/Vexmora_artefacts/Release/Standalone/Vexmora
