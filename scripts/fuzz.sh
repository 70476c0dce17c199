#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds each (all at once, one process each), built with
# clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build/fuzz. Each target
# starts from a copy of its committed corpus in tests/fuzz/corpus/; what a run adds and what
# it finds stays in build/fuzz/runs/. Exits non-zero when any target finds a failing input.
#
#   bash scripts/fuzz.sh 300       (SECONDS; 60 when left out)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: $0 SECONDS" >&2
    exit 2
fi

source scripts/setup.sh
# The targets live under tests/, whose configure also looks for GoogleTest.
install_missing "${build_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}"

targets=(number_text ledger_read sell_run journal_open import_sbi_trades import_rakuten_trades import_monex_trades
    import_smbc_trades import_rakuten_dividends)
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTORUMEA_FUZZ=ON -DTORUMEA_UI=OFF -DTORUMEA_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/torumea_fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The ledger and journal targets write files for every input: a folder in memory keeps it fast.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

runs="$PWD/$build/runs"
pids=()
for target in "${targets[@]}"; do
    work="$runs/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/findings"
    cp tests/fuzz/corpus/"$target"/* "$work/corpus/"
    # New inputs go to the copy; the committed corpus is only read.
    "$build/tests/fuzz/torumea_fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/findings/" "$work/corpus" >"$work/fuzz.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    work="$runs/$target"
    status=0
    wait "${pids[$i]}" || status=$?
    runs_done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log" | tail -n 1)
    findings=$(find "$work/findings" -type f | wc -l)
    if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
        failed=1
        echo "$target: FAILED (exit $status, ${runs_done:-?} runs), findings in $work/findings:"
        find "$work/findings" -type f
        grep -m 5 -E 'ERROR|runtime error|property failed|deadly signal' "$work/fuzz.log" || true
        echo "  log: $work/fuzz.log"
    else
        echo "$target: ok, ${runs_done:-?} runs in ${seconds} s," \
            "corpus $(find "$work/corpus" -type f | wc -l) inputs"
    fi
done
exit "$failed"
