#!/usr/bin/env bash
# Builds the Debian package from a built build folder, installs it with apt, runs the hosted, Ardour
# and install tests against the installed files in the system folders, then removes the package
# again and checks that nothing of it is left, also when a test failed.
# Usage: scripts/test-package.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package"
packages=("$build"/package/vexmora_*.deb)
if [ "${#packages[@]}" != 1 ]; then
    echo "expected one package, found: ${packages[*]}" >&2
    exit 1
fi

# Whatever happens from here on, the package goes again and must leave nothing behind.
installed_files="$(mktemp)"
scratch="$(mktemp -d)"
remove_package() {
    local status=$?
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vexmora
    local left=0
    while IFS= read -r path; do
        # Folders the package shares with others (/usr/lib, the icon theme's) may stay.
        if { [ -e "$path" ] || [ -L "$path" ]; } && { [ ! -d "$path" ] || [[ "$path" == */Vexmora.* || "$path" == */vexmora ]]; }; then
            echo "left behind after removing the package: $path" >&2
            left=1
        fi
    done < "$installed_files"
    if dpkg-query -W -f='${Status}\n' vexmora 2> /dev/null | grep -q "installed"; then
        echo "the package is still installed" >&2
        left=1
    fi
    rm -rf "$installed_files" "$scratch"
    if [ "$status" = 0 ] && [ "$left" != 0 ]; then status=1; fi
    exit "$status"
}
trap remove_package EXIT

$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[0]}"
dpkg-query -L vexmora > "$installed_files"
dpkg-deb --field "${packages[0]}" Depends

# The hosted tests load the installed plug-ins from the system folders.
# LV2 host tests: run them here like the VST3 ones, given /usr/lib/lv2/Vexmora.lv2 (or
# LV2_PATH=/usr/lib/lv2) in place of the built bundle.
hosts="$build/tests/integration/VexmoraHostTests_artefacts/Release/VexmoraHostTests"
export VEXMORA_VST3_BUNDLE=/usr/lib/vst3/Vexmora.vst3
HOME="$scratch" "$hosts" --gtest_filter='HostedVexmora.*'
HOME="$scratch" python3 tests/integration/with_xvfb.py "$hosts" --gtest_filter='HostedVexmoraEditor.*'

cd tests/integration
export PYTHONDONTWRITEBYTECODE=1
for bundle in /usr/lib/vst3/Vexmora.vst3 /usr/lib/lv2/Vexmora.lv2; do
    VEXMORA_PLUGIN_BUNDLE="$bundle" python3 -m unittest -v test_ardour_session
done
VEXMORA_INSTALLED_PREFIX=/usr python3 -m unittest -v test_installed_layout
