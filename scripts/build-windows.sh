#!/usr/bin/env bash
# Cross-builds Vexmora for 64-bit Windows on Debian 12 into build-windows/: the VST3 bundle
# (targets/Vexmora_artefacts/Release/VST3/Vexmora.vst3), the standalone Vexmora.exe with its
# files/ (…/Standalone/) and the installer Vexmora-<version>-setup.exe.
#
#   scripts/build-windows.sh [more cmake targets...]
#
# Environment:
#   VEXMORA_BUILD_TESTS=ON          configure the tests too (off by default); GoogleTest is then
#                                   built from Debian's sources (cmake/WindowsGTest.cmake)
#   VEXMORA_JUCE_SOURCE_DIR=path    a JUCE 7 source tree instead of Debian's JUCE (JUCE 8 is refused)
#   VEXMORA_WINDOWS_DEPS_CACHE=dir  where the MinGW libpng and libjpeg are kept between runs
#                                   (default ~/.cache/vexmora-windows-deps)
#   VEXMORA_BUILD_JOBS=n            parallel jobs (default: all cores)
#   VEXMORA_WINDOWS_CMAKE_ARGS="…"  more options for the configure step (split at spaces), for
#                                   example -DCMAKE_CROSSCOMPILING_EMULATOR=wine
set -euo pipefail
cd "$(dirname "$0")/.."
source_root="$PWD"
build_dir="$source_root/build-windows"
toolchain="$source_root/cmake/toolchains/x86_64-w64-mingw32.cmake"
jobs="${VEXMORA_BUILD_JOBS:-$(nproc)}"
deps_cache="${VEXMORA_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vexmora-windows-deps}"
# Raised whenever the way the libraries are built changes, so older builds in the cache are not used.
deps_recipe=1

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

windows_packages=(
    cmake ccache juce-modules-source
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    dpkg-dev googletest nsis imagemagick
    wine wine64 python3 xvfb xauth
)

install_missing_packages() {
    local missing=()
    for package in "${windows_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        $SUDO apt-get update -qq
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# apt-get source needs deb-src entries; they are copied from the machine's deb entries.
ensure_source_entries() {
    if [ -n "$(apt-cache showsrc "$1" 2>/dev/null)" ]; then return; fi
    local list=/etc/apt/sources.list.d/vexmora-deb-src
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list | $SUDO tee "$list.list" > /dev/null
    fi
    local sources=()
    for file in /etc/apt/sources.list.d/*.sources; do
        if [ -f "$file" ] && [ "$file" != "$list.sources" ]; then sources+=("$file"); fi
    done
    if [ "${#sources[@]}" -gt 0 ]; then
        for file in "${sources[@]}"; do sed 's/^Types: deb$/Types: deb-src/' "$file"; echo; done \
            | $SUDO tee "$list.sources" > /dev/null
    fi
    $SUDO apt-get update -qq
}

# Versions of a source package to try: the pinned ones first (known to download), then whatever
# the archive offers now, newest first (a security update's sources are sometimes not yet there).
source_versions() {
    local package="$1"; shift
    { printf '%s\n' "$@"; apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV; } \
        | awk '!seen[$0]++'
}

# Builds a static MinGW library from Debian's sources into "$deps_cache/<package>_<version>-r<recipe>"
# unless it is there already, and prints that folder.
provide_library() {
    local package="$1" build_function="$2"; shift 2
    local version prefix
    for version in "$@"; do
        prefix="$deps_cache/${package}_${version//:/-}-r$deps_recipe"
        if [ -f "$prefix/.complete" ]; then echo "$prefix"; return; fi
    done
    ensure_source_entries "$package" >&2
    local work
    work="$(mktemp -d)"
    while read -r version; do
        [ -n "$version" ] || continue
        prefix="$deps_cache/${package}_${version//:/-}-r$deps_recipe"
        if [ -f "$prefix/.complete" ]; then rm -rf "$work"; echo "$prefix"; return; fi
        if (cd "$work" && apt-get source -qq "$package=$version" > "$work/apt.log" 2>&1); then
            local source_dir
            source_dir="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
            rm -rf "$prefix"
            "$build_function" "$source_dir" "$work/build" "$prefix" > "$work/build.log" 2>&1 \
                || { cat "$work/build.log" >&2; rm -rf "$work"; return 1; }
            touch "$prefix/.complete"
            rm -rf "$work"
            echo "$prefix"
            return
        fi
        echo "build-windows: sources of $package $version did not download, trying another version" >&2
        rm -rf "${work:?}"/*
    done < <(source_versions "$package" "$@")
    rm -rf "$work"
    echo "build-windows: no version of $package could be fetched with apt-get source" >&2
    return 1
}

build_libpng() {
    local source_dir="$1" build="$2" prefix="$3"
    cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
          -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_EXECUTABLES=ON \
          -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
    cmake --build "$build" --parallel "$jobs"
    cmake --install "$build"
}

# Only the static library and its headers (no programs); no SIMD, which needs nasm.
# The framework's loader reads the internal header too.
build_libjpeg() {
    local source_dir="$1" build="$2" prefix="$3"
    cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_INSTALL_PREFIX="$prefix" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
          -DWITH_TURBOJPEG=OFF
    cmake --build "$build" --parallel "$jobs" --target jpeg-static
    mkdir -p "$prefix/include" "$prefix/lib"
    cp "$build/libjpeg.a" "$prefix/lib/"
    cp "$build/jconfig.h" "$source_dir"/{jpeglib.h,jmorecfg.h,jerror.h,jpegint.h} "$prefix/include/"
}

install_missing_packages

started=$SECONDS
png_prefix="$(provide_library libpng1.6 build_libpng 1.6.39-2+deb12u5)"
jpeg_prefix="$(provide_library libjpeg-turbo build_libjpeg 1:2.1.5-2)"
echo "build-windows: libpng in $png_prefix, libjpeg in $jpeg_prefix ($((SECONDS - started)) s)"

juce_options=()
if [ -n "${VEXMORA_JUCE_SOURCE_DIR:-}" ]; then
    juce_options=(-DVEXMORA_JUCE_SOURCE_DIR="$VEXMORA_JUCE_SOURCE_DIR")
else
    # Debian's JUCE package lies outside the MinGW root the toolchain file searches.
    juce_config="$(ls -d /usr/lib/*/cmake/JUCE-7.* | head -n 1)"
    juce_options=(-DJUCE_DIR="$juce_config" -DVEXMORA_JUCE_SOURCE_DIR=)
fi

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$source_root}"
# The installer depends on every deliverable.
cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
      -DVEXMORA_WINDOWS_DEPS_PREFIXES="$png_prefix;$jpeg_prefix" \
      -DVEXMORA_BUILD_TESTS="${VEXMORA_BUILD_TESTS:-OFF}" -DVEXMORA_BUILD_BENCHMARKS=OFF \
      "${juce_options[@]}" ${VEXMORA_WINDOWS_CMAKE_ARGS:-}
cmake --build "$build_dir" --parallel "$jobs" --target VexmoraInstaller "$@"
