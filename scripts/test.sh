#!/usr/bin/env bash
# Installs what the tests need, builds every test and runs them all through ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ensure_packages "${build_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}" "${windows_packages[@]}"

# Main test build: optimised with debug info, tests and benchmarks.
build_dir="$repo_root/build/test"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNWELL_BUILD_TESTS=ON -DTARNWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "$jobs"
# GUI tests need a display: run the whole suite inside one virtual X server,
# its screen large enough to show a 5000-pixel plug-in window whole.
xvfb-run -a -s "-screen 0 5200x5200x24" \
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs"

# Sanitizer build: the engine and processor tests under ASan and UBSan.
san_dir="$repo_root/build/sanitize"
cmake -S "$repo_root" -B "$san_dir" -DCMAKE_BUILD_TYPE=Debug \
    -DTARNWELL_BUILD_TESTS=ON -DTARNWELL_SANITIZE=ON
cmake --build "$san_dir" --parallel "$jobs" --target engine_tests processor_tests
ctest --test-dir "$san_dir" --output-on-failure --parallel "$jobs" -L 'engine|processor'

# Fuzz targets: each input of the checked-in corpus and every reproducer
# found so far, once, under ASan and UBSan (longer runs: scripts/fuzz.sh).
build_fuzzers
ctest --test-dir "$repo_root/build/fuzz" --output-on-failure --parallel "$jobs" -L fuzz

# Windows module: cross-built, its tests run under Wine (headless).
build_windows ON
ctest --test-dir "$repo_root/build/windows" --output-on-failure --parallel "$jobs" -L windows
