#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks with the default preset and measures in one
# run: wall times (Google Benchmark), instructions a call of the core paths (callgrind),
# and start-up time and peak memory of the program against a bare Qt window with its menu in
# Japanese (and, reported only, one in Latin script), offscreen and on a real X server (Xvfb),
# and the journal's costs: a posting with its row, the history window on 100,000 rows, start-up
# beside them, and on journals of 1,000,000 rows of trading the holdings, the history, the
# statement, a row's size and the peak memory, and on those rows in accounts a withheld
# account's context and the NISA's room. Says for each
# target whether it is met and exits non-zero when one is missed. Extra arguments go to the
# core benchmark program (e.g. --benchmark_filter=calc_fee).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing "${build_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"

cmake --preset default >/dev/null
cmake --build --preset default --target torumea_bench_core torumea_bench_ui torumea_bench_import \
    torumea_instruction_count startup_torumea startup_bare startup_bare_latin torumea_journal_fill \
    torumea_journal_open torumea_statement_module
export QT_QPA_PLATFORM=offscreen
bench_dir="$PWD/build/default/bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
verdicts="$work/verdicts" # a line a target: what, figure, target, verdict
: >"$verdicts"

# judge WHAT FIGURE OPERATOR LIMIT [UNIT]: met when FIGURE OPERATOR LIMIT holds, the operator
# < or <=; an empty figure (the measurement failed) is missed.
judge() {
    local what=$1 figure=$2 operator=$3 limit=$4 unit=${5:-} verdict=MISSED
    if [ -n "$figure" ] && awk -v f="$figure" -v l="$limit" -v op="$operator" \
        'BEGIN { exit !(op == "<" ? f < l : f <= l) }'; then
        verdict=ok
    fi
    printf '%s\t%s\t%s\t%s\n' "$what" "${figure:-no figure} $unit" "$operator $limit $unit" \
        "$verdict" >>"$verdicts"
}

# Wall times: medians of five repetitions, so that one disturbed repetition does not decide.
results="$work/core.csv"
ui_results="$work/ui.csv"
"$bench_dir/torumea_bench_core" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=csv "$@"
"$bench_dir/torumea_bench_ui" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$ui_results" --benchmark_out_format=csv
tail -n +2 "$ui_results" | grep '_median' >>"$results" || true
import_results="$work/import.csv"
"$bench_dir/torumea_bench_import" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out="$import_results" \
    --benchmark_out_format=csv
tail -n +2 "$import_results" | grep '_median' >>"$results" || true
# The median of a benchmark in microseconds, empty when it did not run or failed.
median_us() {
    awk -F, -v want="\"$1_median\"" '
        BEGIN { scale["ns"] = 0.001; scale["us"] = 1; scale["ms"] = 1000; scale["s"] = 1000000 }
        $1 == want && $9 != "true" { printf "%.3f", $3 * scale[$5] }' "$results"
}
# Targets in microseconds.
# The year's statement of a 100,000-row journal: under 20 ms.
for target in calc_break_even_worst:3 sell_run_to_shown_texts:5 file_read_full_ledger:50 \
    year_statement_of_big_journal:20000 work_out_holdings_rows/100000:20000; do
    name=${target%%:*}
    limit=${target#*:}
    judge "$name, wall time" "$(median_us "$name")" "<" "$limit" us
done
# A broker's file of 10,000 rows read into import rows (CP932 decoded, its header found): a
# quarter of the 2 s an import of it may take from the file to the written journal.
judge "import_read_sbi_cp932_10000_rows, wall time" \
    "$(median_us import_read_sbi_cp932_10000_rows)" "<" 500000 us
# The same file previewed (held against the journal, its sales costed, the ledger after), and the
# whole import, from the bytes to the step committed to a journal on disk: under 2 s.
judge "import_preview_sbi_10000_rows, wall time" \
    "$(median_us import_preview_sbi_10000_rows)" "<" 1000000 us
judge "import_whole_sbi_10000_rows, wall time" \
    "$(median_us import_whole_sbi_10000_rows/iterations:5)" "<" 2000000 us
# Holdings grow linearly with the journal: twice the rows take at most a quarter more than twice
# the time.
judge "work_out_holdings_rows, 200,000 rows against 100,000" \
    "$(awk -v a="$(median_us work_out_holdings_rows/200000)" \
        -v b="$(median_us work_out_holdings_rows/100000)" \
        'BEGIN { if (a != "" && b > 0) printf "%.3f", a / b }')" "<=" 2.5

# The journal: a posting with its row at most 1.6 times the ledger's save alone (both flushed
# to disk, in the same temporary folder), medians of nine runs of their own; the history window
# open on 100,000 rows in 150 ms.
posting_results="$work/posting.csv"
"$bench_dir/torumea_bench_core" --benchmark_filter='^(ledger_save_alone|posting_with_journal_row)$' \
    --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
    --benchmark_out="$posting_results" --benchmark_out_format=csv >/dev/null
posting_median_us() {
    awk -F, -v want="\"$1_median\"" '
        BEGIN { scale["ns"] = 0.001; scale["us"] = 1; scale["ms"] = 1000; scale["s"] = 1000000 }
        $1 == want && $9 != "true" { printf "%.3f", $3 * scale[$5] }' "$posting_results"
}
judge "posting with its journal row, against the ledger's save alone (median of 9)" \
    "$(awk -v a="$(posting_median_us posting_with_journal_row)" \
        -v b="$(posting_median_us ledger_save_alone)" \
        'BEGIN { if (a != "" && b > 0) printf "%.3f", a / b }')" "<=" 1.6
judge "history window open on 100,000 rows, wall time" \
    "$(median_us history_opens_on_100000_rows)" "<" 150000 us
# A journal of 1,000,000 rows of trading: holdings (from the state the journal keeps, in the
# core and as the window opens), the history window and the year's statement in 150 ms each.
judge "holdings of 1,000,000 rows (journal::holdings), wall time" \
    "$(median_us holdings_from_kept_state/1000000)" "<" 150000 us
judge "holdings window open on 1,000,000 rows, wall time" \
    "$(median_us holdings_open_on_1000000_rows)" "<" 150000 us
judge "history window open on 1,000,000 rows, wall time" \
    "$(median_us history_opens_on_1000000_rows)" "<" 150000 us
judge "year's statement of 1,000,000 rows (kept years), wall time" \
    "$(median_us statement_from_kept_years/1000000)" "<" 150000 us
# The same rows in accounts: a trade's context in the withheld account (its year to date), the
# NISA window's room and a correction's plan, each read narrowly.
judge "a withheld account's context on 1,000,000 rows, wall time" \
    "$(median_us account_context_read_narrowly/1000000)" "<" 150000 us
judge "the NISA's room on 1,000,000 rows, wall time" \
    "$(median_us nisa_room_read_narrowly/1000000)" "<" 150000 us
judge "a correction's plan on 1,000,000 rows, wall time" \
    "$(median_us correction_plan_read_narrowly/1000000)" "<" 150000 us

# Instructions a call, counted by callgrind: a run of 1,100 calls less a run of 100, divided
# by 1,000, so that loading and starting the process drop out.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "$bench_dir/torumea_instruction_count" "$1" "$2" 2>&1 |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
for target in break_even_worst:25000 sell_run_to_shown_texts:8000 \
    net_profit_price_worst:30000; do
    name=${target%%:*}
    limit=${target#*:}
    few=$(instructions "$name" 100)
    many=$(instructions "$name" 1100)
    per_call=""
    if [ -n "$few" ] && [ -n "$many" ]; then per_call=$(((many - few) / 1000)); fi
    judge "$name, instructions a call" "$per_call" "<=" "$limit"
done

# Journals of 100,000 and 1,000,000 rows of trading (bench/journal_workloads.h): a row's bytes
# on disk at 100,000; the peak memory of an opening of the holdings (from the kept state, made by
# a first opening) and of the year's statement, and the holdings' instructions at both sizes.
for rows in 100000 1000000; do
    mkdir -p "$work/trading_$rows"
    cp tests/fuzz/corpus/ledger_read/used "$work/trading_$rows/k_cash.dat"
    "$bench_dir/torumea_journal_fill" "$work/trading_$rows" "$rows" trading
    "$bench_dir/torumea_journal_open" "$work/trading_$rows" holdings >/dev/null
    "$bench_dir/torumea_journal_open" "$work/trading_$rows" statement >/dev/null
done
journal_bytes=$(($(stat -c %s "$work/trading_100000/k_journal.db") +
    $(stat -c %s "$work/trading_100000/k_journal.db-wal" 2>/dev/null || echo 0)))
judge "journal bytes a row, 100,000 rows of trading" \
    "$(awk -v a="$journal_bytes" 'BEGIN { printf "%.1f", a / 100000 }')" "<=" 160 bytes
peak_kib() {
    /usr/bin/time -f %M -o "$work/peak" "$bench_dir/torumea_journal_open" "$@" >/dev/null 2>&1
    cat "$work/peak"
}
judge "peak memory, holdings opened on 1,000,000 rows" \
    "$(awk -v k="$(peak_kib "$work/trading_1000000" holdings)" 'BEGIN { printf "%.1f", k / 1024 }')" \
    "<=" 150 MB
judge "peak memory, year's statement on 1,000,000 rows" \
    "$(awk -v k="$(peak_kib "$work/trading_1000000" statement)" 'BEGIN { printf "%.1f", k / 1024 }')" \
    "<=" 150 MB
# The trading rows in accounts: a withheld account's context, the NISA's room and a correction's
# plan.
mkdir -p "$work/accounts_1000000"
cp tests/fuzz/corpus/ledger_read/used "$work/accounts_1000000/k_cash.dat"
"$bench_dir/torumea_journal_fill" "$work/accounts_1000000" 1000000 accounts
for read in context room correction; do
    judge "peak memory, $read on 1,000,000 rows in accounts" \
        "$(awk -v k="$(peak_kib "$work/accounts_1000000" "$read")" \
            'BEGIN { printf "%.1f", k / 1024 }')" "<=" 150 MB
done
open_instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "$bench_dir/torumea_journal_open" "$@" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
holdings_ir_100000=$(open_instructions "$work/trading_100000" holdings)
holdings_ir_1000000=$(open_instructions "$work/trading_1000000" holdings)
judge "holdings' instructions, 1,000,000 rows against 100,000" \
    "$(awk -v a="$holdings_ir_1000000" -v b="$holdings_ir_100000" \
        'BEGIN { if (a != "" && b > 0) printf "%.2f", a / b }')" "<=" 10

# Start-up of whole processes, offscreen and on a real X server: the real program on a full
# ledger against a bare Qt window with a menu bar, each to the end of its first paint, run in
# turns so that all see the same machine. The target's bare window has its menu in Japanese, as
# a Japanese program's has, so both pay for a Japanese font; the bare window in Latin script is
# reported beside it. Medians of the runs; wall time from the clock around each run, peak
# memory (maximum resident set) from the process timer; instructions from callgrind, one run.
runs=41
cp tests/fuzz/corpus/ledger_read/used "$work/k_cash.dat"
# The same program beside a journal of one row (its opening) and of 100,000 rows: start-up
# reads only what reconciling needs, whatever the journal's size.
for rows in 1 100000 1000000; do
    mkdir -p "$work/journal_$rows"
    cp tests/fuzz/corpus/ledger_read/used "$work/journal_$rows/k_cash.dat"
    "$bench_dir/torumea_journal_fill" "$work/journal_$rows" "$rows"
done
# The X server, on the first free display it finds.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
x_display=":$(cat "$work/display")"
# A run is a platform and a program: x_ runs on the X server.
programs=(startup_torumea startup_bare startup_bare_latin journal_1 journal_100000
    journal_1000000 x_startup_torumea x_startup_bare x_startup_bare_latin)
# run_startup RUN COMMAND...: COMMAND on the run's ledger folder, executable and platform.
run_startup() {
    local run=$1 folder="$work" program=${1#x_} platform=offscreen
    shift
    [[ $run == x_* ]] && platform=xcb
    if [[ $program == journal_* ]]; then
        folder="$work/$program"
        program=startup_torumea
    fi
    (cd "$folder" && QT_QPA_PLATFORM=$platform DISPLAY=$x_display "$@" "$bench_dir/$program")
}
# The first run of each writes what it writes once (a new journal), outside the figures.
for program in "${programs[@]}"; do run_startup "$program" >/dev/null 2>&1; done
declare -A times memories
for _ in $(seq "$runs"); do
    for program in "${programs[@]}"; do
        start=$(date +%s%N)
        run_startup "$program" /usr/bin/time -f %M -o "$work/peak" >/dev/null 2>&1
        end=$(date +%s%N)
        times[$program]+="$(((end - start) / 1000)) "
        memories[$program]+="$(cat "$work/peak") "
    done
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | sed -n "$(((runs + 1) / 2))p"; }
# Instructions to the painted window, one run each. Under X a library of the session may fork
# a helper: the count is the started process's own.
startup_instructions() {
    run_startup "$1" valgrind --tool=callgrind --callgrind-out-file=/dev/null 2>&1 | awk '
        match($0, /^==[0-9]+==/) { pid = substr($0, 3, RLENGTH - 4); if (!main) main = pid }
        /Collected :/ && pid == main { print $NF }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b > 0) printf "%.3f", a / b }'; }
declare -A us kib ir
for program in "${programs[@]}"; do
    us[$program]=$(median "${times[$program]}")
    kib[$program]=$(median "${memories[$program]}")
    ir[$program]=$(startup_instructions "$program")
done
for platform in "" x_; do
    where=offscreen
    [ -n "$platform" ] && where="on X (Xvfb)"
    judge "start-up instructions, against the bare window, $where" \
        "$(ratio "${ir[${platform}startup_torumea]}" "${ir[${platform}startup_bare]}")" "<=" 1.1
    judge "start-up peak memory, against the bare window, $where" \
        "$(ratio "${kib[${platform}startup_torumea]}" "${kib[${platform}startup_bare]}")" "<=" 1.1
done
judge "start-up time beside 100,000 journal rows, against one" \
    "$(ratio "${us[journal_100000]}" "${us[journal_1]}")" "<=" 1.1
judge "start-up time beside 1,000,000 journal rows, against one" \
    "$(ratio "${us[journal_1000000]}" "${us[journal_1]}")" "<=" 1.1
judge "start-up peak memory beside 1,000,000 journal rows" \
    "$(awk -v k="${kib[journal_1000000]}" 'BEGIN { if (k != "") printf "%.1f", k / 1024 }')" \
    "<=" 150 MB

for platform in "" x_; do
    echo
    where=offscreen
    [ -n "$platform" ] && where="on X (Xvfb, $x_display)"
    echo "Start-up to the end of the first paint, medians of $runs runs in turns ($where):"
    for program in "${programs[@]}"; do
        if [ -n "$platform" ] && [[ $program != x_* ]]; then continue; fi
        if [ -z "$platform" ] && [[ $program == x_* ]]; then continue; fi
        printf "  %-19s %8.1f ms %8d KiB peak %12d instructions\n" "${program#x_}" \
            "$(awk -v t="${us[$program]}" 'BEGIN { print t / 1000 }')" "${kib[$program]}" \
            "${ir[$program]:-0}"
    done
    for bare in startup_bare startup_bare_latin; do
        printf "  %-19s %8s    %8s           %12s\n" "ratio to ${bare#startup_}" \
            "$(ratio "${us[${platform}startup_torumea]}" "${us[$platform$bare]}")" \
            "$(ratio "${kib[${platform}startup_torumea]}" "${kib[$platform$bare]}")" \
            "$(ratio "${ir[${platform}startup_torumea]}" "${ir[$platform$bare]}")"
    done
done

echo
echo "Targets:"
awk -F'\t' '{ printf "  %-47s %-14s %-14s %s\n", $1, $2, $3, $4 }' "$verdicts"
if grep -q 'MISSED$' "$verdicts"; then
    echo "At least one target is missed."
    exit 1
fi
echo "Every target is met."
