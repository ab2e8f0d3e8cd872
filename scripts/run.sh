#!/usr/bin/env bash
# Installs the dependencies, builds Vexmora, installs it into the home folder (the VST3 into
# ~/.vst3, the LV2 into ~/.lv2, the standalone with its menu entry under ~/.local) and starts the
# installed standalone.
set -euo pipefail
cd "$(dirname "$0")/.."
.ci/install-deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVEXMORA_BUILD_TESTS=OFF -DVEXMORA_BUILD_BENCHMARKS=OFF \
      -DVEXMORA_INSTALL_LAYOUT=home
cmake --build build --parallel "$(nproc)" --target VexmoraShippedFiles
cmake --install build --prefix "$HOME"
exec "$HOME/.local/bin/vexmora"
