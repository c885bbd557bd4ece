#!/usr/bin/env bash
# The launch benchmark, from outside: the real program started with the index on its
# command line until its window is mapped and the process idle, beside the plain Qt
# program of bench/ (PlainTreeWidget.cpp: the same index into a tree widget, shown) in the
# same round, on a real X server (Xvfb, the xcb platform) and offscreen. Notebooks of 10k,
# 100k and 1M nodes with a note on every node. Rounds interleave the programs and the
# platforms; it prints every run and a Markdown table of medians and worst runs.
#
#   bench/launch.sh BUILD_FOLDER [WORK_FOLDER]
#
# SIZES and RUNS override the sizes and the number of rounds (5); PLATFORMS the
# platforms ("xcb offscreen"); PROGRAM another build of the program, to measure instead;
# BEFORE a build to measure beside it in the same rounds ("before" columns). The
# notebooks stay in WORK_FOLDER (default: a new folder
# under /tmp) and are reused when it is given again (bench/find.sh shares them).
set -euo pipefail

build=${1:?usage: $0 BUILD_FOLDER [WORK_FOLDER]}
work=${2:-$(mktemp -d /tmp/plumaro-launch-XXXXXX)}
sizes=${SIZES:-10000 100000 1000000}
runs=${RUNS:-5}
platforms=${PLATFORMS:-xcb offscreen}
program=$(realpath "${PROGRAM:-$build/app/plumaro}")
before=${BEFORE:+$(realpath "$BEFORE")}
whos="plumaro plain${before:+ before}"
plain=$(realpath "$build/bench/bench_plain_tree_widget")
watch=$(realpath "$build/bench/bench_launch_watch")
generator=$(realpath "$build/bench/bench_find")
mkdir -p "$work"
work=$(realpath "$work")

# shellcheck source=bench/bench-lib.sh
source "$(dirname "$0")/bench-lib.sh"

# The program's own files go to the work folder, not the user's.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r display <&3
export DISPLAY=":$display"
trap 'kill "$xvfb" 2>/dev/null || true' EXIT

# One timed start: PLATFORM NAME OUT COMMAND...
timed() {
    local platform=$1 out=$2
    shift 2
    local map=()
    [[ $platform == xcb ]] && map=(--map)
    QT_QPA_PLATFORM=$platform "$watch" "${map[@]}" "$@" >"$out" 2>/dev/null ||
        echo "failed=1" >>"$out"
}

echo "Each run: idle ms (mapped ms on xcb) [processor ms: user + system]."
for nodes in $sizes; do
    folder="$work/notebook-$nodes-1-230"
    if [[ ! -f $folder/notebook.nid ]]; then
        echo "generating $nodes nodes" >&2
        "$generator" generate "$nodes" 1 230 "$folder"
    fi
    rm -f "$folder"/launch-*.txt
    for run in $(seq "$runs"); do
        for platform in $platforms; do
            # A mark left by the killed run before would be judged at the start.
            rm -f "$folder/.notebook.nid.plumaro-open"
            (cd "$folder" && timed "$platform" "$folder/launch-plumaro-$platform-$run.txt" \
                "$program" notebook.nid)
            timed "$platform" "$folder/launch-plain-$platform-$run.txt" "$plain" "$folder/notebook.nid"
            if [[ -n $before ]]; then
                rm -f "$folder/.notebook.nid.plumaro-open"
                (cd "$folder" && timed "$platform" "$folder/launch-before-$platform-$run.txt" \
                    "$before" notebook.nid)
            fi
        done
    done
    for platform in $platforms; do
        for who in $whos; do
            line="$nodes $platform $who:"
            for run in $(seq "$runs"); do
                f="$folder/launch-$who-$platform-$run.txt"
                line+=" $(value idle_ms "$f")"
                [[ $platform == xcb ]] && line+=" ($(value mapped_ms "$f"))"
                line+=" [$(value user_ms "$f") + $(value sys_ms "$f")]"
            done
            echo "$line"
        done
    done
done

echo
echo "Medians of $runs rounds (worst run in brackets), launch → window mapped and idle:"
echo
echo "| nodes | platform | plain Qt program | processor: user + system | Plumaro | processor: user + system | ratio | peak memory (plain) |${before:+ before | processor: user + system | peak memory |}"
echo "|---:|---|---:|---:|---:|---:|---:|---:|${before:+---:|---:|---:|}"
for nodes in $sizes; do
    folder="$work/notebook-$nodes-1-230"
    for platform in $platforms; do
        declare -A m=()
        for who in $whos; do
            for key in idle_ms user_ms sys_ms rss_mb; do
                m[$who-$key]=$(for f in "$folder"/launch-"$who"-"$platform"-*.txt; do value "$key" "$f"; done | median)
            done
            m[$who-worst]=$(for f in "$folder"/launch-"$who"-"$platform"-*.txt; do value idle_ms "$f"; done | sort -g | tail -1)
        done
        ratio=$(awk -v a="${m[plumaro-idle_ms]}" -v b="${m[plain-idle_ms]}" 'BEGIN { printf "%.2f×", a / b }')
        printf '| %s | %s | %.0f ms (%.0f) | %.0f + %.0f ms | %.0f ms (%.0f) | %.0f + %.0f ms | %s | %.0f MB (%.0f) |' \
            "$nodes" "$platform" "${m[plain-idle_ms]}" "${m[plain-worst]}" "${m[plain-user_ms]}" \
            "${m[plain-sys_ms]}" "${m[plumaro-idle_ms]}" "${m[plumaro-worst]}" \
            "${m[plumaro-user_ms]}" "${m[plumaro-sys_ms]}" "$ratio" "${m[plumaro-rss_mb]}" \
            "${m[plain-rss_mb]}"
        if [[ -n $before ]]; then
            printf ' %.0f ms (%.0f) | %.0f + %.0f ms | %.0f MB |' "${m[before-idle_ms]}" \
                "${m[before-worst]}" "${m[before-user_ms]}" "${m[before-sys_ms]}" "${m[before-rss_mb]}"
        fi
        echo
    done
done
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
