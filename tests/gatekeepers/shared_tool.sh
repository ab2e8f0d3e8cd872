#!/usr/bin/env bash
# Runs a gatekeeper kept beside the checkout, in ../shared/tools (pluginval, Steinberg's VST3
# validator), and exits with its status; says how long it took, its first build of the tool
# included. When the tool is not there it says plainly that it skipped and exits 77, which ctest
# counts as skipped (SKIP_RETURN_CODE), never as passed.
#
#   shared_tool.sh TOOLS_DIR TOOL [ARGUMENTS...]
set -uo pipefail
tools="$1" tool="$2"
shift 2
if [ ! -f "$tools/$tool" ]; then
    echo "SKIPPED: $tools/$tool is not there (../shared beside the checkout); $tool did not run"
    exit 77
fi
started=$SECONDS
"$tools/$tool" "$@"
status=$?
echo "$tool took $((SECONDS - started)) s (exit status $status)"
exit $status
