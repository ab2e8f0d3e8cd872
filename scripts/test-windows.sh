#!/usr/bin/env bash
# Runs the Windows tests under Wine: builds the Windows test programs into build-windows/ (with
# scripts/build-windows.sh), makes a fresh Wine prefix there, and runs build-windows' ctest: the
# unit tests (the window tests under Xvfb), the VST3 host on the Windows Vexmora.vst3, the scenarios
# against the Linux VST3's (the null test), the standalone under Wine and Xvfb, and, when ../shared
# is beside the checkout, Steinberg's validator and pluginval on the Windows VST3 (each counted as
# skipped when its tool is not there). Expects the Linux build in build/ (the null test compares
# with its VST3, the screenshots go beside its own).
set -euo pipefail
cd "$(dirname "$0")/.."
windows_build=build-windows
linux_build=build
prefix="$windows_build/wine-prefix"

# Runs a step and says how long it took; returns the step's status (set -e is off in a function
# called left of ||, so the status is passed on by hand).
timed() {
    local name="$1"; shift
    local started=$SECONDS status=0
    "$@" || status=$?
    echo "test-windows: $name took $((SECONDS - started)) s"
    return $status
}

timed "building the Windows tests" env VEXMORA_BUILD_TESTS=ON ./scripts/build-windows.sh \
    VexmoraTests VexmoraHostTests RedrawWindows WindowTexts

# What the Linux VST3 made of the scenarios, unless the Linux tests have just left it.
if ! compgen -G "$linux_build/tests/integration/scenario-outputs/*.vst3.f32" > /dev/null; then
    timed "the Linux scenarios" ctest --test-dir "$linux_build" --output-on-failure -R '^HostedVexmoraScenario$'
fi

rm -rf "$prefix" "$prefix.lock"
timed "a fresh Wine prefix" python3 tests/windows/run_under_wine.py --prefix "$prefix" cmd /c exit 0
status=0
timed "the Windows tests under Wine" ctest --test-dir "$windows_build" --output-on-failure --parallel 4 --timeout 600 \
    || status=$?
# What the null test measured and what the gatekeepers counted, shown even when they pass.
grep -aE "against vst3:|^Result:|^SKIPPED|^[0-9]+ passed, [0-9]+ failed|took [0-9]+ s \(exit" \
    "$windows_build/Testing/Temporary/LastTest.log" || true
exit $status
