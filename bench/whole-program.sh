#!/usr/bin/env bash
# The whole-program benchmark: generates notebooks of 10k, 100k and 1M nodes (a note
# file for every third node), starts the program on each five times (offscreen) and
# prints a Markdown table of the medians, with the machine's load beside it. Beside each
# figure: `cat` of the index, the core's own load and build, and a plain Qt program that
# reads the same index into a tree widget (the floor).
#
#   bench/whole-program.sh BUILD_FOLDER [WORK_FOLDER]
#
# SIZES and RUNS override the notebook sizes and the number of runs. The notebooks stay
# in WORK_FOLDER (default: a new folder under /tmp) and are reused when it is given again.
set -euo pipefail

build=${1:?usage: $0 BUILD_FOLDER [WORK_FOLDER]}
work=${2:-$(mktemp -d /tmp/plumaro-whole-program-XXXXXX)}
sizes=${SIZES:-10000 100000 1000000}
runs=${RUNS:-5}
driver=$(realpath "$build/bench/bench_whole_program")
freeName=$(realpath "$build/bench/bench_free_note_name")
plain=$(realpath "$build/bench/bench_plain_tree_widget")
mkdir -p "$work"
work=$(realpath "$work")

# The program's profile (recent files) and its desktop entry go to the work folder,
# not the user's.
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

# shellcheck source=bench/bench-lib.sh
source "$(dirname "$0")/bench-lib.sh"

echo "Wall-clock time (processor time in brackets), medians of $runs runs."
echo
echo "| nodes | index | \`cat\` | core load + build | plain Qt floor: launch → shown | Plumaro: launch → shown | ratio | open → shown | peak memory (floor) | selection change (a jump far away) | Save |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for nodes in $sizes; do
    folder="$work/notebook-$nodes"
    index="$folder/notebook-$nodes.nid"
    ensure_notebook "$driver" "$nodes" "$folder"
    for run in $(seq "$runs"); do
        launched=$(date +%s%N)
        (cd "$folder" && "$driver" open "$index") >"$folder/open-$run.txt" 2>"$folder/open-$run.log"
        shown=$(value shown_epoch_ns "$folder/open-$run.txt")
        echo "launch_ms=$(((shown - launched) / 1000000))" >>"$folder/open-$run.txt"
        "$driver" floor "$index" >"$folder/floor-$run.txt"
        launched=$(date +%s%N)
        "$plain" "$index" >"$folder/plain-$run.txt" 2>/dev/null
        shown=$(value shown_epoch_ns "$folder/plain-$run.txt")
        echo "plain_ms=$(((shown - launched) / 1000000))" >>"$folder/plain-$run.txt"
        # The plain program lets go of some 800 MB at 1M nodes. This virtual machine hands
        # memory let go of back to its host, and the next process to touch that much pays
        # for taking it back (0.1-0.3 s at 1M). An untimed run of the core pays it here,
        # so that each measured program starts as after the one before it.
        "$driver" floor "$index" >/dev/null
        launched=$(date +%s%N)
        cat "$index" >/dev/null
        echo "cat_ms=$((($(date +%s%N) - launched) / 100000))e-1" >"$folder/cat-$run.txt"
    done
    declare -A m=()
    for key in launch_ms launch_cpu_ms open_ms open_cpu_ms rss_mb select_ms select_cpu_ms jump_ms save_ms; do
        m[$key]=$(for f in "$folder"/open-*.txt; do value "$key" "$f"; done | median)
    done
    for key in floor_ms floor_cpu_ms; do
        m[$key]=$(for f in "$folder"/floor-*.txt; do value "$key" "$f"; done | median)
    done
    for key in plain_ms open_cpu_ms rss_mb; do
        m[plain_$key]=$(for f in "$folder"/plain-*.txt; do value "$key" "$f"; done | median)
    done
    m[cat_ms]=$(for f in "$folder"/cat-*.txt; do value cat_ms "$f"; done | median)
    ratio=$(awk -v a="${m[launch_ms]}" -v b="${m[plain_plain_ms]}" -v c="${m[launch_cpu_ms]}" \
        -v d="${m[plain_open_cpu_ms]}" 'BEGIN { printf "%.2f× (%.2f×)", a / b, c / d }')
    size=$(du -m --apparent-size "$index" | cut -f1)
    printf '| %s | %s MB | %.1f ms | %.0f ms (%.0f) | %.0f ms (%.0f) | %.0f ms (%.0f) | %s | %.0f ms (%.0f) | %.0f MB (%.0f) | %.1f ms (%.1f) (%.1f ms) | %.0f ms |\n' \
        "$nodes" "$size" "${m[cat_ms]}" "${m[floor_ms]}" "${m[floor_cpu_ms]}" \
        "${m[plain_plain_ms]}" "${m[plain_open_cpu_ms]}" "${m[launch_ms]}" "${m[launch_cpu_ms]}" \
        "$ratio" "${m[open_ms]}" "${m[open_cpu_ms]}" "${m[rss_mb]}" "${m[plain_rss_mb]}" \
        "${m[select_ms]}" "${m[select_cpu_ms]}" "${m[jump_ms]}" "${m[save_ms]}"
done

# FindFreeFileName with 10k used names: its own benchmark, median of five repetitions.
scan=$("$freeName" --benchmark_filter=OneFolderScan --benchmark_repetitions=5 \
    --benchmark_display_aggregates_only=true 2>/dev/null | awk '/_median/ { print $2, $3, "(" $4, $5 ")" }')
echo
echo "FindFreeFileName, 10k used names (folder scan): $scan (median of 5)"
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
