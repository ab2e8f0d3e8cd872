#!/usr/bin/env bash
# Steinberg's VST3 validator built for Windows from ../shared/tools/vst3sdk (once, into the tools
# cache) and run under Wine on a Windows VST3 bundle, with the normal and the extensive test set.
#
#   vst3_validator_windows.sh TOOLCHAIN_FILE WINE_PREFIX PATH/TO/Plugin.vst3
#
# Exits 0 when both runs pass. Without the SDK sources it says plainly that it skipped, and exits 0.
set -uo pipefail
toolchain="$1" prefix="$2" bundle="$3"
here=$(cd "$(dirname "$0")" && pwd)
sdk=$(cd "$here/../.." && pwd)/../shared/tools/vst3sdk
if [ ! -f "$sdk/CMakeLists.txt" ]; then
    echo "SKIPPED: no VST3 SDK sources at $sdk (../shared/tools/vst3sdk beside the checkout); the validator did not run"
    exit 0
fi
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vexmora-tools
build=$cache/vst3sdk-windows-build
validator=$(find "$build/bin" -name validator.exe 2>/dev/null | head -n 1)
if [ -z "$validator" ]; then
    # The SDK picks its platform before its own project() call: a wrapper that calls project()
    # first makes it see the toolchain's Windows. The validator's entry point is wmain.
    wrapper=$cache/vst3sdk-windows-wrapper
    mkdir -p "$wrapper"
    cat > "$wrapper/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.19)
project(vst3sdk_windows LANGUAGES C CXX)
add_subdirectory("$sdk" sdk)
target_link_options(validator PRIVATE -municode)
CMAKE
    echo "building the Windows VST3 validator once into $build (about a minute) ..."
    { cmake -S "$wrapper" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
          -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF \
          -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=ON -DSMTG_CREATE_PLUGIN_LINK=OFF -DSMTG_RUN_VST_VALIDATOR=OFF \
        && cmake --build "$build" --parallel 8 --target validator; } > "$build.log" 2>&1 \
      || { echo "the Windows validator did not build, see $build.log"; exit 2; }
    validator=$(find "$build/bin" -name validator.exe | head -n 1)
fi
status=0
for options in "" "-e"; do
    echo "=== validator.exe $options $(basename "$bundle") under Wine"
    python3 "$here/run_under_wine.py" --prefix "$prefix" "$validator" $options "Z:$bundle" > "$prefix.validator$options.log" 2>&1
    result=$?
    grep -E "Result:|passed|failed" "$prefix.validator$options.log" | tail -n 3
    [ "$result" = 0 ] || { status=1; cat "$prefix.validator$options.log"; }
done
exit $status
