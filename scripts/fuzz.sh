#!/usr/bin/env bash
# Fuzzes the state restore and the host's parameter text with libFuzzer on
# every core for MINUTES (10 by default), starting from the checked-in
# corpus. What the runs newly cover is merged into tests/fuzz/corpus, for
# you to commit. A crash, hang or sanitizer report stops the run, leaves its
# input in build/fuzz-work/findings and fails the script: add the input to
# tests/fuzz/reproducers once it is mended. At the end, the edges covered in
# the restore code over the corpus.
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

# Edges of the restore code that the corpus reaches, function by function.
"$bin_dir/state_fuzzer" -runs=0 -print_coverage=1 "$fuzz_dir/corpus/state" 2>&1 \
    | grep -E '^COVERED_FUNC:.*(StateBlockReader|setStateInformation)' \
    | sed -E 's/^COVERED_FUNC: hits: [0-9]+ edges: ([0-9]+)\/([0-9]+) ([^ ]+).*/\1 of \2 edges: \3/' || true

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/findings")" ]; then
    echo "Findings in $work/findings:" >&2
    ls "$work/findings" >&2
    exit 1
fi
