#!/usr/bin/env bash
# The real program killed at random moments while text is typed into a note at ten
# characters a second, on a virtual X display: after each kill, the recovery file must
# hold everything typed up to a second before it, which is what the next open puts back
# (the restore itself is checked by the tests).
# Usage: bench/recovery-kill.sh BUILD [TRIALS]   (default 100 trials)
set -euo pipefail
build=$(cd "$1" && pwd)
trials=${2:-100}
cd "$(dirname "$0")/.."
source=$PWD/examples/demo

scratch=$(mktemp -d "${TMPDIR:-/tmp}/plumaro-kill.XXXXXX")
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config \
  XDG_DATA_HOME=$scratch/home/.local/share XDG_STATE_HOME=$scratch/home/.local/state \
  XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
recovery=$XDG_STATE_HOME/Plumaro/recovery

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
read -r display <&3
export DISPLAY=:$display
cleanup() { pkill -P $$ 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT

# The note text of the one recovery file, or nothing.
recovered_note() {
    python3 - "$recovery" <<'PY'
import glob, sys
files = glob.glob(sys.argv[1] + "/*.recovery")
if len(files) != 1:
    sys.exit(0)
data = open(files[0], "rb").read()
at = data.find(b"\nnote-text ")
if at < 0:
    sys.exit(0)
line_end = data.index(b"\n", at + 1)
length = int(data[at + 11:line_end])
sys.stdout.buffer.write(data[line_end + 1:line_end + 1 + length])
PY
}

alphabet=abcdefghijklmnopqrstuvwxyz
passed=0
checked=0 # characters that had to be kept, over all trials
for trial in $(seq "$trials"); do
    rm -rf "$scratch/demo" "$recovery"
    cp -r "$source" "$scratch/demo"
    "$build/app/plumaro" "$scratch/demo/demo.nid" 2>/dev/null &
    program=$!
    window=$(xdotool search --sync --onlyvisible --name '^demo\.nid - Plumaro$' | tail -n 1)
    xdotool windowfocus "$window"
    xdotool key F6 ctrl+Home
    # Typed at the start of the note, each character's moment noted.
    : >"$scratch/typed"
    typing_start=$(date +%s.%N)
    kill_after=$(awk -v seed="$trial" 'BEGIN { srand(seed); printf "%.2f", 1.5 + rand() * 4.5 }')
    (
        for i in $(seq 0 99); do
            c=${alphabet:$((i % 26)):1}
            xdotool type "$c"
            echo "$(date +%s.%N) $c" >>"$scratch/typed"
            sleep 0.1
        done
    ) &
    typist=$!
    sleep "$kill_after"
    kill -9 "$program"
    killed_at=$(date +%s.%N)
    kill "$typist" 2>/dev/null || true
    wait "$program" "$typist" 2>/dev/null || true
    # What was typed up to a second before the kill must be kept.
    must=$(awk -v limit="$killed_at" '$1 <= limit - 1 { printf "%s", $2 }' "$scratch/typed")
    kept=$(recovered_note | head -c "${#must}" || true)
    checked=$((checked + ${#must}))
    if [[ "$kept" == "$must" ]]; then
        passed=$((passed + 1))
    else
        echo "trial $trial: killed after ${kill_after}s; had to keep '$must', kept '$kept'" >&2
    fi
done
echo "kill trials: $passed of $trials kept everything typed up to 1 s before the kill" \
    "($checked characters in all)"
[[ $passed -eq $trials ]]
