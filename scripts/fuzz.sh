#!/usr/bin/env bash
# Fuzzes the state restore and the host's parameter text with libFuzzer on
# every core for MINUTES (10 by default), starting from the checked-in
# corpus. What the runs newly cover is merged into tests/fuzz/corpus, for
# you to commit. A crash, hang or sanitizer report stops the run, leaves its
# input in build/fuzz-work/findings and fails the script: add the input to
# tests/fuzz/reproducers once it is mended. At the end, the line and branch
# coverage of the restore code by the corpus.
#
#   bash scripts/fuzz.sh [MINUTES]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

minutes="${1:-10}"
[[ "$minutes" =~ ^[0-9]+$ ]] || { echo "usage: $0 [minutes]" >&2; exit 2; }

ensure_packages "${build_packages[@]}" "${fuzz_packages[@]}"
build_fuzzers

fuzz_dir="$repo_root/tests/fuzz"
bin_dir="$repo_root/build/fuzz/tests/fuzz"
work="$repo_root/build/fuzz-work"
# Findings of an earlier run are its own; keep the corpus it built.
rm -rf "$work/findings"
mkdir -p "$work/findings" "$work/state" "$work/parameter_text"

# Most cores to the state restore, whose grammar is far larger.
text_jobs=$(( jobs >= 4 ? jobs / 4 : 1 ))
state_jobs=$(( jobs > text_jobs ? jobs - text_jobs : 1 ))

run()
{
    local kind="$1" forks="$2"
    "$bin_dir/${kind}_fuzzer" -fork="$forks" -max_total_time=$(( minutes * 60 )) \
        -timeout=10 -rss_limit_mb=4096 -max_len=16384 -dict="$fuzz_dir/$kind.dict" \
        -artifact_prefix="$work/findings/$kind-" \
        "$work/$kind" "$fuzz_dir/corpus/$kind" > "$work/$kind.log" 2>&1
}

echo "Fuzzing for $minutes minutes: state on $state_jobs cores, parameter text on $text_jobs (logs in $work)"
status=0
run state "$state_jobs" & state_pid=$!
run parameter_text "$text_jobs" & text_pid=$!
wait "$state_pid" || status=1
wait "$text_pid" || status=1

for kind in state parameter_text; do
    grep -E '^#[0-9]+: cov:' "$work/$kind.log" | tail -n 1 | sed "s/^/$kind: /" || true
    "$bin_dir/${kind}_fuzzer" -merge=1 "$fuzz_dir/corpus/$kind" "$work/$kind" > "$work/$kind-merge.log" 2>&1
    grep -E 'MERGE-OUTER: [0-9]+ new files' "$work/$kind-merge.log" | sed "s/^/$kind: /" || true
done

# How much of the restore code the corpus reaches: source-based coverage
# from a build of the state fuzzer that also counts lines and branches.
coverage_dir="$repo_root/build/fuzz-coverage"
cmake -S "$repo_root" -B "$coverage_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARNWELL_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" > "$work/coverage-build.log"
cmake --build "$coverage_dir" --parallel "$jobs" --target state_fuzzer >> "$work/coverage-build.log"
coverage_fuzzer="$coverage_dir/tests/fuzz/state_fuzzer"
rm -f "$work/state.profraw"
LLVM_PROFILE_FILE="$work/state.profraw" "$coverage_fuzzer" -runs=0 "$fuzz_dir/corpus/state" > "$work/coverage-run.log" 2>&1
llvm-profdata merge -sparse "$work/state.profraw" -o "$work/state.profdata"
echo "Coverage of the restore code by the state corpus:"
llvm-cov report "$coverage_fuzzer" -instr-profile="$work/state.profdata" "$repo_root/processor/StateBlockReader.cpp"
llvm-cov report "$coverage_fuzzer" -instr-profile="$work/state.profdata" -show-functions \
    "$repo_root/processor/TarnwellAudioProcessor.cpp" | grep -E '^Name|StateInformation'

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/findings")" ]; then
    echo "Findings in $work/findings:" >&2
    ls "$work/findings" >&2
    exit 1
fi
