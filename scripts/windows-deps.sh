#!/usr/bin/env bash
# Builds static Windows (x86_64 MinGW-w64) libpng and libjpeg from Debian's
# source packages into PREFIX, which JUCE's image code links against in the
# cross build. Debian ships no MinGW build of either; zlib comes from
# libz-mingw-w64-dev. Quick when PREFIX already holds this script's build.
#
#   bash scripts/windows-deps.sh PREFIX
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
jobs="$(nproc 2>/dev/null || echo 4)"
toolchain="$repo_root/cmake/mingw-w64-x86_64.cmake"
sources=(libpng1.6 libjpeg-turbo)

# The stamp names what the prefix was built from: this script and the
# toolchain file, then the source versions.
stamp="$prefix/.built-from"
wanted="$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -d' ' -f1)"
if [ -f "$stamp" ] && [ "$(head -n1 "$stamp")" = "$wanted" ]; then
    echo "Windows libraries up to date in $prefix"
    exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# apt-get source needs a deb-src entry. Add one beside the system's own
# entries, for the same archives, when none is configured.
has_deb_src()
{
    grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
if ! has_deb_src; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    else
        grep -Eh '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list \
            | sed -E 's/^([[:space:]]*)deb/\1deb-src/' \
            | $sudo tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    fi
    $sudo apt-get update -qq
elif ! apt-cache showsrc "${sources[0]}" >/dev/null 2>&1; then
    $sudo apt-get update -qq
fi

work="$prefix/build"
rm -rf "$work" "$prefix/include" "$prefix/lib" "$stamp"
mkdir -p "$work/src"
# Newest version first; a mirror may lack the newest (security) sources, so
# fall back to the next one it offers.
fetch_source()
{
    local version
    for version in $(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -rVu); do
        if (cd "$work/src" && apt-get source -qq "$1=$version" >/dev/null 2>&1); then
            echo "Using $1 $version"
            return 0
        fi
        echo "Could not fetch $1 $version, trying an older one"
    done
    echo "apt-get source found no $1" >&2
    return 1
}
for package in "${sources[@]}"; do
    fetch_source "$package"
done

src_dir()
{
    find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n1
}
png_src="$(src_dir libpng1.6)"
jpeg_src="$(src_dir libjpeg-turbo)"
[ -n "$png_src" ] && [ -n "$jpeg_src" ] || { echo "apt-get source gave no sources" >&2; exit 1; }

common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix"
        -DTARNWELL_WINDOWS_DEPS="$prefix")

# libjpeg-turbo without its SIMD code: that would need nasm, and the plug-in
# decodes no JPEG on any path that matters for speed.
cmake -S "$jpeg_src" -B "$work/jpeg" "${common[@]}" -Wno-dev \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF >/dev/null
cmake --build "$work/jpeg" --parallel "$jobs" >/dev/null
cmake --install "$work/jpeg" >/dev/null
# JUCE's JPEG code asks for the library's internal header, which Debian's
# libjpeg-dev installs too.
cp "$jpeg_src/jpegint.h" "$prefix/include/"
# JUCE includes jpeglib.h inside a namespace of its own, after windows.h, and
# with GCC names jpeglibNamespace::boolean. The Windows jconfig.h skips its
# typedef when windows.h already made one; in C++ repeating the same typedef
# is allowed, so always make it there (same type, so the ABI is unchanged).
sed -i 's|^#ifndef __RPCNDR_H__ .*|#if !defined(__RPCNDR_H__) \|\| defined(__cplusplus)|' "$prefix/include/jconfig.h"
grep -q 'defined(__cplusplus)' "$prefix/include/jconfig.h"

cmake -S "$png_src" -B "$work/png" "${common[@]}" -Wno-dev \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_FILES=OFF >/dev/null
cmake --build "$work/png" --parallel "$jobs" >/dev/null
cmake --install "$work/png" >/dev/null

for lib in libjpeg.a libpng16.a; do
    [ -f "$prefix/lib/$lib" ] || { echo "missing $prefix/lib/$lib" >&2; exit 1; }
done
rm -rf "$work"
{ echo "$wanted"; basename "$png_src"; basename "$jpeg_src"; } > "$stamp"
echo "Windows libraries built in $prefix"
