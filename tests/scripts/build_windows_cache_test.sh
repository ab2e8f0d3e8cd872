#!/usr/bin/env bash
# scripts/build-windows.sh keeps a MinGW library in its cache only when every step of its build
# succeeded and left what the product links: a build whose compile fails, even when the steps after
# it succeed (a stale library copied, an install), leaves nothing marked complete. The library
# builds run with a stand-in cmake in a scratch cache folder; and run by a user who is not root,
# on a machine without sudo, the script names the packages to install.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../scripts/build-windows.sh
source "$here/../../scripts/build-windows.sh"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
check() {
    local what="$1"; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# A cmake that configures (leaving a library and header of an earlier build in the build folder,
# as a reused folder has), compiles unless FAILING_STEP=build, and installs unless FAILING_STEP=install.
mkdir -p "$scratch/bin"
cat > "$scratch/bin/cmake" <<'CMAKE'
#!/usr/bin/env bash
set -eu
case "$1" in
    -S) build="" prefix=""
        for argument in "$@"; do
            case "$argument" in -DCMAKE_INSTALL_PREFIX=*) prefix="${argument#*=}";; esac
        done
        while [ $# -gt 0 ]; do if [ "$1" = -B ]; then build="$2"; fi; shift; done
        mkdir -p "$build"
        echo "$prefix" > "$build/install-prefix"
        echo stale > "$build/libjpeg.a"
        echo config > "$build/jconfig.h" ;;
    --build) [ "${FAILING_STEP:-}" != build ] || { echo "error: the compiler failed" >&2; exit 1; }
        echo fresh > "$2/libjpeg.a" ;;
    --install) [ "${FAILING_STEP:-}" != install ] || exit 1
        prefix="$(cat "$2/install-prefix")"
        mkdir -p "$prefix/lib" "$prefix/include"
        echo library > "$prefix/lib/libpng16.a"
        echo header > "$prefix/include/png.h" ;;
esac
CMAKE
chmod +x "$scratch/bin/cmake"
PATH="$scratch/bin:$PATH"

sources="$scratch/sources"
mkdir -p "$sources"
for header in jpeglib.h jmorecfg.h jerror.h jpegint.h; do echo header > "$sources/$header"; done
deps_cache="$scratch/cache"
png_outputs="lib/libpng16.a include/png.h"
jpeg_outputs="lib/libjpeg.a include/jpeglib.h include/jconfig.h include/jpegint.h"

# BUILD_FUNCTION OUTPUTS: builds into a fresh prefix of the scratch cache; true when it was cached.
cached_after_build() {
    local prefix="$deps_cache/$1" work="$scratch/work-$1"
    rm -rf "$work" && mkdir -p "$work"
    # shellcheck disable=SC2086 # the outputs are words
    build_into_cache "$1" "$sources" "$work" "$prefix" $2 2> "$scratch/$1.err" || true
    [ -f "$prefix/.complete" ]
}
nothing_of() { ! compgen -G "$deps_cache/$1*" > /dev/null; }
not() { ! "$@"; }

export FAILING_STEP=build
check "libpng whose compile fails is not cached" not cached_after_build build_libpng "$png_outputs"
check "and leaves nothing in the cache" nothing_of build_libpng
check "libjpeg whose compile fails, with a stale library copied after it, is not cached" \
    not cached_after_build build_libjpeg "$jpeg_outputs"
check "and leaves nothing in the cache" nothing_of build_libjpeg
check "the failure says that nothing was cached" grep -q "nothing was cached" "$scratch/build_libjpeg.err"
check "and shows the build's log" grep -q "the compiler failed" "$scratch/build_libjpeg.err"

export FAILING_STEP=""
missing_header() { build_libjpeg "$@" && rm "$3/include/jpegint.h"; }
check "a build that succeeds without all of its outputs is not cached" not cached_after_build missing_header "$jpeg_outputs"
check "libpng whose steps all succeed is cached" cached_after_build build_libpng "$png_outputs"
check "with its library" test -s "$deps_cache/build_libpng/lib/libpng16.a"
check "libjpeg whose steps all succeed is cached" cached_after_build build_libjpeg "$jpeg_outputs"
check "with the fresh library" grep -q fresh "$deps_cache/build_libjpeg/lib/libjpeg.a"
check "and no unfinished folder beside it" not compgen -G "$deps_cache/*.building"

# A user who is not root, on a machine without sudo, with a package missing.
mkdir -p "$scratch/nosudo"
printf '#!/bin/sh\necho 1000\n' > "$scratch/nosudo/id"
printf '#!/bin/sh\nexit 1\n' > "$scratch/nosudo/dpkg-query"
chmod +x "$scratch/nosudo/id" "$scratch/nosudo/dpkg-query"
ln -s "$(command -v grep)" "$scratch/nosudo/grep"
status=0
# shellcheck disable=SC2030,SC2031,SC2034,SC2123 # both are meant for the subshell alone
(PATH="$scratch/nosudo"; windows_packages=(nsis); install_missing_packages) > "$scratch/nosudo.out" 2>&1 || status=$?
check "without sudo the script stops" test "$status" != 0
check "and names the packages to install" grep -q "apt-get install --no-install-recommends nsis" "$scratch/nosudo.out"
check "and never calls sudo" not grep -q sudo "$scratch/nosudo.out"

echo "$failures failed"
[ "$failures" = 0 ]
