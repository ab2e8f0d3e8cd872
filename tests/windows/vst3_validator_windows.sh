#!/usr/bin/env bash
# Steinberg's VST3 validator for Windows (scripts/build-windows-validator.sh builds it once from
# ../shared/tools/vst3sdk) run under Wine on a Windows VST3 bundle, with the normal and the
# extensive test set.
#
#   vst3_validator_windows.sh WINE_PREFIX PATH/TO/Plugin.vst3
#
# Exits 0 when both runs pass. Without the SDK sources it says plainly that it skipped, and exits
# 77, which ctest counts as skipped (SKIP_RETURN_CODE).
set -uo pipefail
prefix="$1" bundle="$2"
here=$(cd "$(dirname "$0")" && pwd)
validator=$("$here/../../scripts/build-windows-validator.sh")
case $? in
    0) ;;
    77) echo "SKIPPED: the VST3 SDK sources (../shared/tools/vst3sdk beside the checkout) are not there; the validator did not run"
        exit 77 ;;
    *) exit 2 ;;
esac
status=0
for options in "" "-e"; do
    log="$prefix.validator$options.log"
    echo "=== validator.exe $options $bundle under Wine"
    python3 "$here/run_under_wine.py" --prefix "$prefix" "$validator" $options "Z:$bundle" > "$log" 2>&1
    result=$?
    grep -E "^Result:" "$log" | tail -n 1
    [ "$result" = 0 ] || { status=1; cat "$log"; }
done
exit $status
