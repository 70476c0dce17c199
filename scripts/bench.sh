#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks with the default preset, runs them and sets
# the figures against their targets. Extra arguments go to the benchmark program
# (e.g. --benchmark_filter=calc_fee). Exits non-zero when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing "${build_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"

cmake --preset default >/dev/null
cmake --build --preset default --target torumea_bench_core torumea_bench_ui startup_torumea \
    startup_bare
export QT_QPA_PLATFORM=offscreen

results=$(mktemp)
ui_results=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$results" "$ui_results" "$work"' EXIT
# Medians of five repetitions, so that one disturbed repetition does not decide.
build/default/bench/torumea_bench_core --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out="$results" \
    --benchmark_out_format=csv "$@"
build/default/bench/torumea_bench_ui --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out="$ui_results" \
    --benchmark_out_format=csv
tail -n +2 "$ui_results" | grep '_median' >>"$results" || true

core_status=0
echo
echo "Median wall time against the targets:"
# Targets in microseconds; a benchmark without one is reported only.
awk -F, '
    BEGIN {
        target["calc_break_even_worst"] = 20
        target["run_sell_from_texts"] = 5
        target["file_read_full_ledger"] = 50
        scale["ns"] = 0.001; scale["us"] = 1; scale["ms"] = 1000; scale["s"] = 1000000
        missed = 0
    }
    {
        name = $1
        gsub(/"/, "", name)
        if (name !~ /_median$/) next
        sub(/_median$/, "", name)
        if ($9 == "true") { printf "  %-24s error: %s\n", name, $10; missed = 1; next }
        us = $3 * scale[$5]
        if (name in target) {
            seen[name] = 1
            verdict = us < target[name] ? "ok" : "MISSED"
            if (us >= target[name]) missed = 1
            printf "  %-24s %12.3f us   target < %g us   %s\n", name, us, target[name], verdict
        } else {
            printf "  %-24s %12.3f us\n", name, us
        }
    }
    END {
        for (name in target)
            if (!(name in seen)) { printf "  %-24s no figure\n", name; missed = 1 }
        exit missed
    }
' "$results" || core_status=1

# Start-up of whole processes, offscreen: the real main window on a full ledger against a bare
# Qt window with a menu bar, run in turns so that both see the same machine. Medians of the
# runs; wall time from the clock around each run, peak memory (maximum resident set) from the
# process timer.
runs=41
cp tests/fuzz/corpus/ledger_read/used "$work/k_cash.dat"
programs=(startup_torumea startup_bare)
bench_dir="$PWD/build/default/bench"
declare -A times memories
for _ in $(seq "$runs"); do
    for program in "${programs[@]}"; do
        start=$(date +%s%N)
        (cd "$work" && /usr/bin/time -f %M -o "$work/peak" "$bench_dir/$program" \
            >/dev/null 2>&1)
        end=$(date +%s%N)
        times[$program]+="$(((end - start) / 1000)) "
        memories[$program]+="$(cat "$work/peak") "
    done
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | sed -n "$(((runs + 1) / 2))p"; }
torumea_us=$(median "${times[startup_torumea]}")
torumea_kib=$(median "${memories[startup_torumea]}")
bare_us=$(median "${times[startup_bare]}")
bare_kib=$(median "${memories[startup_bare]}")
echo
echo "Start-up to the shown window, medians of $runs runs (offscreen):"
awk -v t="$torumea_us" -v b="$bare_us" -v tm="$torumea_kib" -v bm="$bare_kib" -v core="$core_status" '
    BEGIN {
        printf "  %-24s %9.1f ms   %8d KiB peak\n", "startup_torumea", t / 1000, tm
        printf "  %-24s %9.1f ms   %8d KiB peak\n", "startup_bare", b / 1000, bm
        time_ratio = t / b; memory_ratio = tm / bm
        printf "  %-24s %9.2f      target <= 1.2   %s\n", "time ratio", time_ratio,
               time_ratio <= 1.2 ? "ok" : "MISSED"
        printf "  %-24s %9.2f      target <= 1.2   %s\n", "peak memory ratio", memory_ratio,
               memory_ratio <= 1.2 ? "ok" : "MISSED"
        exit (core != 0 || time_ratio > 1.2 || memory_ratio > 1.2)
    }'
