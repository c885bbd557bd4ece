#!/usr/bin/env bash
# plumaro-index export and check on the generated notebooks of 100k and 1M nodes (a
# 2 KB note for every third node), each beside cat of the same files as the floor:
# export beside cat of the index and every note into a file, check beside cat of the
# index. Prints a Markdown table of the medians, with the machine's load.
#
#   bench/export-check.sh BUILD_FOLDER [WORK_FOLDER]
#
# SIZES and RUNS override the notebook sizes and the number of runs. The notebooks are
# those bench/whole-program.sh makes, and are reused when WORK_FOLDER holds them.
set -euo pipefail

build=${1:?usage: $0 BUILD_FOLDER [WORK_FOLDER]}
work=${2:-$(mktemp -d /tmp/plumaro-export-check-XXXXXX)}
sizes=${SIZES:-100000 1000000}
runs=${RUNS:-5}
tool=$(realpath "$build/tools/plumaro-index")
driver=$(realpath "$build/bench/bench_whole_program")
mkdir -p "$work"
work=$(realpath "$work")

# shellcheck source=bench/bench-lib.sh
source "$(dirname "$0")/bench-lib.sh"

# Runs a command with its standard output into a file, keeping wall-clock seconds,
# processor seconds and peak memory (MB) as one line in the file named first.
measure() {
    local into=$1 out=$2
    shift 2
    /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$@" >"$out"
    awk '{ printf "%.3f %.3f %.0f\n", $1, $2 + $3, $4 / 1024 }' "$work/time.txt" >>"$into"
}

# "wall s (processor s)" of the medians of a results file.
figure() {
    local wall cpu
    wall=$(cut -d' ' -f1 "$1" | median)
    cpu=$(cut -d' ' -f2 "$1" | median)
    printf '%.2f s (%.2f)' "$wall" "$cpu"
}
peak() { cut -d' ' -f3 "$1" | median; }
ratio() { awk -v a="$(cut -d' ' -f1 "$1" | median)" -v b="$(cut -d' ' -f1 "$2" | median)" \
    'BEGIN { printf "%.1f×", a / b }'; }

echo "Wall-clock time (processor time in brackets), medians of $runs runs."
echo
echo "| nodes | index + notes | floor: cat of them | export markdown | export html | export text | ratio (markdown) | floor: cat of the index | check | peak memory (export, check) |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for nodes in $sizes; do
    folder="$work/notebook-$nodes"
    index="$folder/notebook-$nodes.nid"
    ensure_notebook "$driver" "$nodes" "$folder"
    results="$work/results-$nodes"
    rm -rf "$results"
    mkdir -p "$results"
    # The files export reads: the index, then the notes it names.
    (cd "$folder" && find NoteDAT -name '*.dat' -print0 | sort -z) >"$results/notes.list"
    out="$work/out-$nodes"
    # Once untimed, so that every run finds the files in the page cache.
    (cd "$folder" && xargs -0 -a "$results/notes.list" cat "$index" >"$out")
    for run in $(seq "$runs"); do
        (cd "$folder" && measure "$results/cat" "$out" xargs -0 -a "$results/notes.list" cat "$index")
        for format in markdown html text; do
            (cd "$folder" && measure "$results/$format" "$out" "$tool" export --format "$format" "$index")
        done
        measure "$results/cat-index" /dev/null cat "$index"
        (cd "$folder" && measure "$results/check" /dev/null "$tool" check "$index" || true)
    done
    rm -f "$out"
    size=$(du -cm --apparent-size "$index" "$folder/NoteDAT" | tail -1 | cut -f1)
    printf '| %s | %s MB | %s | %s | %s | %s | %s | %s | %s | %s MB, %s MB |\n' \
        "$nodes" "$size" "$(figure "$results/cat")" "$(figure "$results/markdown")" \
        "$(figure "$results/html")" "$(figure "$results/text")" \
        "$(ratio "$results/markdown" "$results/cat")" "$(figure "$results/cat-index")" \
        "$(figure "$results/check")" "$(peak "$results/markdown")" "$(peak "$results/check")"
done
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
