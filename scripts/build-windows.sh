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
#   VEXMORA_BUILD_BENCHMARKS=ON     configure the benchmarks too (off by default), with Google
#                                   Benchmark built from Debian's sources like the libraries below
#   VEXMORA_JUCE_SOURCE_DIR=path    a JUCE 7 source tree instead of Debian's JUCE (JUCE 8 is refused)
#   VEXMORA_WINDOWS_DEPS_CACHE=dir  where the MinGW libpng and libjpeg are kept between runs
#                                   (default ~/.cache/vexmora-windows-deps)
#   VEXMORA_BUILD_JOBS=n            parallel jobs (default: all cores)
#   VEXMORA_WINDOWS_CMAKE_ARGS="…"  more options for the configure step (split at spaces), for
#                                   example -DCMAKE_CROSSCOMPILING_EMULATOR=wine
set -euo pipefail
source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$source_root/build-windows"
toolchain="$source_root/cmake/toolchains/x86_64-w64-mingw32.cmake"
jobs="${VEXMORA_BUILD_JOBS:-$(nproc)}"
deps_cache="${VEXMORA_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vexmora-windows-deps}"
# Raised whenever the way the libraries are built changes, so older builds in the cache are not used.
deps_recipe=1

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
    [ "${#missing[@]}" -gt 0 ] || return 0
    local sudo=()
    if [ "$(id -u)" != 0 ]; then
        if ! command -v sudo > /dev/null; then
            echo "build-windows: these Debian packages are missing; install them as root, then run this again:" >&2
            echo "    apt-get install --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get source needs deb-src entries. They are made from the machine's deb entries in an apt
# state of this run's own (apt_sources holds the options that select it), so the system's apt
# sources stay as they are and no root is needed; the state goes when the script ends.
apt_sources=()
use_own_source_entries() {
    [ "${#apt_sources[@]}" -eq 0 ] || return 0
    local state
    state="$(mktemp -d)"
    # shellcheck disable=SC2064 # the folder is named now
    trap "rm -rf '$state'" EXIT
    mkdir -p "$state/sources.list.d" "$state/lists/partial" "$state/cache/archives/partial"
    local file
    # vexmora-deb-src.* are what older versions of this script left in the system's sources.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [ -f "$file" ] && [[ "$file" != */vexmora-deb-src.list ]]; then sed -n 's/^deb \(.*\)/deb-src \1/p' "$file"; fi
    done > "$state/sources.list"
    for file in /etc/apt/sources.list.d/*.sources; do
        if [ -f "$file" ] && [[ "$file" != */vexmora-deb-src.sources ]]; then sed 's/^Types: deb$/Types: deb-src/' "$file"; echo; fi
    done > "$state/sources.list.d/deb-src.sources"
    apt_sources=(-o Dir::Etc::SourceList="$state/sources.list" -o Dir::Etc::SourceParts="$state/sources.list.d"
                 -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache")
    # As root apt would hand the downloads to its own user, who cannot write into this folder.
    if [ "$(id -u)" = 0 ]; then apt_sources+=(-o APT::Sandbox::User=root); fi
    apt-get "${apt_sources[@]}" update -qq
}

# Versions of a source package to try: the pinned ones first (known to download), then whatever
# the archive offers now, newest first (a security update's sources are sometimes not yet there).
source_versions() {
    local package="$1"; shift
    { printf '%s\n' "$@"; apt-cache "${apt_sources[@]}" showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV; } \
        | awk '!seen[$0]++'
}

# Runs a library build function in a bash of its own with -e on, so that any failing step ends the
# build (bash ignores -e inside a function called from a condition), then checks that the build
# left every named output in its prefix. Only then does the prefix become the cached one, marked
# complete; a failed build leaves no trace in the cache.
#
#   build_into_cache BUILD_FUNCTION SOURCE_DIR WORK_DIR PREFIX OUTPUT...
build_into_cache() {
    local build_function="$1" source_dir="$2" work="$3" prefix="$4"; shift 4
    local staging="$prefix.building"
    rm -rf "$staging" "$prefix"
    mkdir -p "$(dirname "$prefix")"
    local failure=""
    if ! toolchain="$toolchain" jobs="$jobs" bash -euo pipefail -c "$(declare -f); \"\$@\"" \
            build "$build_function" "$source_dir" "$work/build" "$staging" > "$work/build.log" 2>&1; then
        failure="a build step failed"
    else
        local output
        for output in "$@"; do
            [ -s "$staging/$output" ] || failure="$failure no $output;"
        done
    fi
    if [ -n "$failure" ]; then
        cat "$work/build.log" >&2
        rm -rf "$staging"
        echo "build-windows: building $(basename "$prefix") failed ($failure), nothing was cached" >&2
        return 1
    fi
    mv "$staging" "$prefix"
    touch "$prefix/.complete"
}

# Builds a static MinGW library from Debian's sources into "$deps_cache/<package>_<version>-r<recipe>"
# unless it is there already, and sets provided_prefix to that folder.
#
#   provide_library PACKAGE BUILD_FUNCTION "OUTPUT..." PINNED_VERSION...
provided_prefix=""
provide_library() {
    local package="$1" build_function="$2" outputs="$3"; shift 3
    local version prefix
    for version in "$@"; do
        prefix="$deps_cache/${package}_${version//:/-}-r$deps_recipe"
        if [ -f "$prefix/.complete" ]; then provided_prefix="$prefix"; return; fi
    done
    use_own_source_entries >&2
    local work
    work="$(mktemp -d)"
    while read -r version; do
        [ -n "$version" ] || continue
        prefix="$deps_cache/${package}_${version//:/-}-r$deps_recipe"
        if [ -f "$prefix/.complete" ]; then rm -rf "$work"; provided_prefix="$prefix"; return; fi
        if (cd "$work" && apt-get "${apt_sources[@]}" source -qq "$package=$version" > "$work/apt.log" 2>&1); then
            local source_dir
            source_dir="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
            # shellcheck disable=SC2086 # the outputs are words
            build_into_cache "$build_function" "$source_dir" "$work" "$prefix" $outputs || { rm -rf "$work"; exit 1; }
            rm -rf "$work"
            provided_prefix="$prefix"
            return
        fi
        echo "build-windows: sources of $package $version did not download, trying another version" >&2
        rm -rf "${work:?}"/*
    done < <(source_versions "$package" "$@")
    rm -rf "$work"
    echo "build-windows: no version of $package could be fetched with apt-get source" >&2
    exit 1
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

# Debian's sources take the library's version from the command line (the folder's name ends in it).
build_benchmark() {
    local source_dir="$1" build="$2" prefix="$3"
    cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_INSTALL_PREFIX="$prefix" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
          -DBENCHMARK_ENABLE_WERROR=OFF -DBUILD_SHARED_LIBS=OFF -DGIT_VERSION="${source_dir##*-}"
    cmake --build "$build" --parallel "$jobs"
    cmake --install "$build"
}

main() {
    cd "$source_root"
    install_missing_packages

    local started=$SECONDS
    provide_library libpng1.6 build_libpng "lib/libpng16.a include/png.h" 1.6.39-2+deb12u5
    local png_prefix="$provided_prefix"
    provide_library libjpeg-turbo build_libjpeg "lib/libjpeg.a include/jpeglib.h include/jconfig.h include/jpegint.h" 1:2.1.5-2
    local jpeg_prefix="$provided_prefix"
    echo "build-windows: libpng in $png_prefix, libjpeg in $jpeg_prefix ($((SECONDS - started)) s)"
    local benchmark_options=(-DVEXMORA_BUILD_BENCHMARKS=OFF)
    if [ "${VEXMORA_BUILD_BENCHMARKS:-OFF}" = ON ]; then
        provide_library benchmark build_benchmark \
            "lib/libbenchmark.a include/benchmark/benchmark.h lib/cmake/benchmark/benchmarkConfig.cmake" 1.7.1-1
        benchmark_options=(-DVEXMORA_BUILD_BENCHMARKS=ON -Dbenchmark_DIR="$provided_prefix/lib/cmake/benchmark")
        echo "build-windows: Google Benchmark in $provided_prefix"
    fi

    local juce_options=()
    if [ -n "${VEXMORA_JUCE_SOURCE_DIR:-}" ]; then
        juce_options=(-DVEXMORA_JUCE_SOURCE_DIR="$VEXMORA_JUCE_SOURCE_DIR")
    else
        # Debian's JUCE package lies outside the MinGW root the toolchain file searches.
        local juce_config
        juce_config="$(ls -d /usr/lib/*/cmake/JUCE-7.* | head -n 1)"
        juce_options=(-DJUCE_DIR="$juce_config" -DVEXMORA_JUCE_SOURCE_DIR=)
    fi

    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$source_root}"
    # The installer depends on every deliverable.
    cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
          -DVEXMORA_WINDOWS_DEPS_PREFIXES="$png_prefix;$jpeg_prefix" \
          -DVEXMORA_BUILD_TESTS="${VEXMORA_BUILD_TESTS:-OFF}" "${benchmark_options[@]}" \
          "${juce_options[@]}" ${VEXMORA_WINDOWS_CMAKE_ARGS:-}
    cmake --build "$build_dir" --parallel "$jobs" --target VexmoraInstaller "$@"
}

# Sourced (as tests/scripts/build_windows_cache_test.sh does), the script only defines its functions.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then main "$@"; fi
