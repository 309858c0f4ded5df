# Shared by the project's scripts: package lists and the install step.
# Sourced, not run.

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 4)"

# What building the Linux plug-in needs. Debian's JUCE links the system's
# codec and image libraries, and its X11 back end needs the X headers; the
# configure step patches a copy of JUCE's modules.
build_packages=(
    cmake make g++ pkg-config patch
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libpng-dev libjpeg-dev zlib1g-dev
)

# What the tests need on top of that: the virtual display and its pointer
# for the window tests, and one system font for the typeface fallback.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    libxtst-dev
    fonts-dejavu-core
)

# What cross-building the Windows module and testing it under Wine needs on
# top of build_packages: the MinGW-w64 compilers (POSIX threads), zlib for
# MinGW, apt-get source's unpacker for libpng and libjpeg-turbo, Wine, and
# GoogleTest's sources for the Windows test program.
windows_packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
    dpkg-dev wine wine64 googletest
)

# What the fuzz targets need: Debian's clang with libFuzzer and the
# sanitizer runtimes, and the symbolizer for their reports.
fuzz_packages=(clang libclang-rt-14-dev llvm)

# Builds the libFuzzer targets into build/fuzz: clang, RelWithDebInfo, ASan,
# UBSan and coverage on everything.
build_fuzzers()
{
    local dir="$repo_root/build/fuzz"
    cmake -S "$repo_root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARNWELL_FUZZ=ON
    cmake --build "$dir" --parallel "$jobs" --target state_fuzzer parameter_text_fuzzer
}

# Cross-builds the Windows module into build/windows, with its Wine tests
# when the argument is ON. Release only.
build_windows()
{
    local tests="$1"
    local dir="$repo_root/build/windows"
    bash "$repo_root/scripts/windows-deps.sh" "$dir/deps"
    cmake -S "$repo_root" -B "$dir" \
        -DCMAKE_TOOLCHAIN_FILE="$repo_root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DTARNWELL_WINDOWS_DEPS="$dir/deps" \
        -DTARNWELL_BUILD_TESTS="$tests" -DTARNWELL_BUILD_BENCHMARKS=OFF
    if [ "$tests" = ON ]; then
        cmake --build "$dir" --parallel "$jobs"
    else
        cmake --build "$dir" --parallel "$jobs" --target Tarnwell_VST3
    fi
}

# Installs whichever of the named Debian packages are missing; quick when
# they are all there.
ensure_packages()
{
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ "${#missing[@]}" -eq 0 ] && return 0

    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
