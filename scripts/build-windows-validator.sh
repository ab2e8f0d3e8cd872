#!/usr/bin/env bash
# Cross-builds Steinberg's VST3 validator for Windows (validator.exe, statically linked) from the
# VST3 SDK sources in ../shared/tools/vst3sdk, once, into a cache folder, and prints its path.
#
#   scripts/build-windows-validator.sh          then: wine "$(scripts/build-windows-validator.sh)" [-e] Vexmora.vst3
#
# Environment: VEXMORA_VST3SDK_DIR (the SDK sources), VEXMORA_BUILD_JOBS (parallel jobs).
# Exits with 77 and says so when the SDK sources are not there.
set -euo pipefail
cd "$(dirname "$0")/.."
source_root="$PWD"
sdk="${VEXMORA_VST3SDK_DIR:-$source_root/../shared/tools/vst3sdk}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vexmora-tools/vst3sdk-windows"
validator="$cache/build/bin/validator.exe"

if [ ! -f "$sdk/CMakeLists.txt" ]; then
    echo "build-windows-validator: skipped, no VST3 SDK sources in $sdk" >&2
    exit 77
fi
if [ -f "$validator" ]; then
    echo "$validator"
    exit 0
fi

# The SDK picks its platform before its own project() call, which under a toolchain file is still
# the build machine's; a project() first makes it see Windows. The validator's entry point is
# wmain, hence -municode (on the target: in the linker flags it breaks CMake's compiler check).
mkdir -p "$cache/wrapper"
cat > "$cache/wrapper/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.22)
project(Vst3ValidatorForWindows LANGUAGES C CXX)
add_subdirectory("$(realpath "$sdk")" sdk)
target_link_options(validator PRIVATE -municode)
EOF
{
    cmake -S "$cache/wrapper" -B "$cache/build" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$source_root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
          -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
          -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF \
          -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=ON -DSMTG_CREATE_PLUGIN_LINK=OFF -DSMTG_RUN_VST_VALIDATOR=OFF
    cmake --build "$cache/build" --parallel "${VEXMORA_BUILD_JOBS:-$(nproc)}" --target validator
} > "$cache/build.log" 2>&1 || { echo "build-windows-validator: build failed, see $cache/build.log" >&2; exit 1; }
echo "$validator"
