#!/usr/bin/env bash
# The find benchmark: generates notebooks, runs the program on each (offscreen) and
# prints Markdown tables of the medians, with grep counting the same word in the same
# notes, in the same run, as the floor.
#
#   bench/find.sh BUILD_FOLDER [WORK_FOLDER]
#
# NOTEBOOKS overrides the notebooks, as NODES:NOTE_EVERY:NOTE_BYTES (default: 100k nodes
# with a 2 KB note on every third, 100k with a 230-byte note on each, 1M with a 2 KB note
# on every third); RUNS the processes per notebook (3). The notebooks stay in
# WORK_FOLDER (default: a new folder under /tmp) and are reused when it is given again.
# The program stores the notes' bytes between runs (under WORK_FOLDER/cache): the timed
# runs come after one that stored them, and one more starts with none stored. Run as
# root, the "not cached" figures drop the whole system's file cache (drop_caches) first,
# for grep as for the program; otherwise the program drops the notes alone.
set -euo pipefail

build=${1:?usage: $0 BUILD_FOLDER [WORK_FOLDER]}
work=${2:-$(mktemp -d /tmp/plumaro-find-XXXXXX)}
notebooks=${NOTEBOOKS:-100000:3:2048 100000:1:230 1000000:3:2048}
runs=${RUNS:-3}
words=(meeting 会议 zephyr note qqqq)
driver=$(realpath "$build/bench/bench_find")
mkdir -p "$work"
work=$(realpath "$work")
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache"

# shellcheck source=bench/bench-lib.sh
source "$(dirname "$0")/bench-lib.sh"
medianOf() { for f in "$2"/run-*.txt; do value "$1" "$f"; done | median; }
# Wall-clock and processor milliseconds of grep counting a fixed word in every note.
grepFloor() {
    local folder=$1 word=$2 wall=() cpu=()
    for _ in $(seq "$runs"); do
        local out
        out=$( { TIMEFORMAT='%R %U %S'; time (cd "$folder" && grep -rcF -- "$word" NoteDAT >/dev/null); } 2>&1 )
        wall+=("$(awk '{ print $1 * 1000 }' <<<"$out")")
        cpu+=("$(awk '{ print ($2 + $3) * 1000 }' <<<"$out")")
    done
    printf '%.0f ms (%.0f)' "$(printf '%s\n' "${wall[@]}" | median)" "$(printf '%s\n' "${cpu[@]}" | median)"
}

# Drops the system's file cache when allowed to; says whether it did.
dropCaches() { sync && { echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null; }
grepOnce() { (cd "$1" && grep -rcF -- "$2" NoteDAT >/dev/null); }
grepNotCached() {
    dropCaches || { echo "—"; return; }
    local out
    out=$( { TIMEFORMAT='%R %U %S'; time grepOnce "$1" "$2"; } 2>&1 )
    awk '{ printf "%.0f ms (%.0f)", $1 * 1000, ($2 + $3) * 1000 }' <<<"$out"
}

rows=()
cold=()
for notebook in $notebooks; do
    IFS=: read -r nodes every bytes <<<"$notebook"
    folder="$work/notebook-$nodes-$every-$bytes"
    if [[ ! -f $folder/notebook.nid ]]; then
        echo "generating $notebook" >&2
        "$driver" generate "$nodes" "$every" "$bytes" "$folder"
    fi
    rm -f "$folder"/run-*.txt
    rm -rf "$work/cache"
    (cd "$folder" && "$driver" run notebook.nid meeting) >"$folder/unstored.txt" 2>/dev/null
    for run in $(seq "$runs"); do
        (cd "$folder" && "$driver" run notebook.nid "${words[@]}") >"$folder/run-$run.txt" 2>/dev/null
    done
    if dropCaches; then
        (cd "$folder" && "$driver" run notebook.nid meeting) >"$folder/evicted.txt" 2>/dev/null
    else
        (cd "$folder" && "$driver" run notebook.nid --evict meeting) >"$folder/evicted.txt" 2>/dev/null
    fi
    notes=$(value notes "$folder/run-1.txt")
    size=$(awk -v b="$(value notes_bytes "$folder/run-1.txt")" 'BEGIN { printf "%.0f MB", b / 1048576 }')
    label="$nodes nodes, $notes notes of ${bytes} B ($size)"
    kept=$(medianOf kept_memory "$folder")
    keptShare=$(awk -v k="$kept" -v b="$(value notes_bytes "$folder/run-1.txt")" \
        'BEGIN { printf "%.0f MB, %+.1f %%", k / 1048576, (k / b - 1) * 100 }')
    cold+=("$(printf '| %s | %.0f ms (%.0f) | %.0f ms (%.0f) | %.0f ms | %.0f ms (%.0f) | %.0f ms (%.0f) | %s | %s | %s |' "$label" \
        "$(medianOf cold_first_ms "$folder")" "$(medianOf cold_first_cpu_ms "$folder")" \
        "$(medianOf cold_complete_ms "$folder")" \
        "$(medianOf cold_cpu_ms "$folder")" "$(medianOf cold_stall_ms "$folder")" \
        "$(value cold_complete_ms "$folder/unstored.txt")" "$(value cold_cpu_ms "$folder/unstored.txt")" \
        "$(value cold_complete_ms "$folder/evicted.txt")" "$(value cold_cpu_ms "$folder/evicted.txt")" \
        "$(grepFloor "$folder" meeting)" "$(grepNotCached "$folder" meeting)" "$keptShare")")
    for i in "${!words[@]}"; do
        rows+=("$(printf '| %s | %s | %s | %.0f ms (%.0f) | %.0f ms (%.0f) | %.0f ms | %s |' "$label" "${words[$i]}" \
            "$(medianOf "nodes_$i" "$folder")" "$(medianOf "first_ms_$i" "$folder")" \
            "$(medianOf "first_cpu_ms_$i" "$folder")" \
            "$(medianOf "complete_ms_$i" "$folder")" "$(medianOf "cpu_ms_$i" "$folder")" \
            "$(medianOf "stall_ms_$i" "$folder")" "$(grepFloor "$folder" "${words[$i]}")")")
    done
done

echo "Wall-clock time, processor time (both threads) in brackets; medians of $runs processes."
echo
echo "First search after opening (\"meeting\"; no note read yet, their bytes stored by the run before):"
echo
echo "| notebook | first rows | complete | longest wait of the window | complete, nothing stored | complete, not in the system's cache | grep -rcF | grep -rcF, not cached | kept after: memory, beyond the notes' size |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
printf '%s\n' "${cold[@]}"
echo
echo "Searches with the notes read once (medians of five per process):"
echo
echo "| notebook | text | nodes found | first rows | complete | longest wait of the window | grep -rcF |"
echo "|---|---|---:|---:|---:|---:|---:|"
printf '%s\n' "${rows[@]}"
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
