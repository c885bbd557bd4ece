#!/usr/bin/env bash
# The real program on a virtual display of its own, with a session bus and an AT-SPI bus
# of its own, read by ScreenReaderWalk.py as a screen reader reads it. Skipped, and says
# so, without the tools; needs no display of the caller's.
#
# ScreenReaderSessionTest.sh PLUMARO SOURCE_DIR
set -uo pipefail
plumaro=$(realpath "$1") source=$(realpath "$2")
skipped=77
# pyatspi is Debian's: the system's Python, whatever python3 comes first on PATH.
python=/usr/bin/python3

missing=()
for tool in Xvfb dbus-run-session xdotool; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=("at-spi2-core")
"$python" -c 'import pyatspi' 2>/dev/null || missing+=("python3-pyatspi")
if [ ${#missing[@]} -ne 0 ]; then
  echo "SKIPPED: the screen reader tools are not installed: ${missing[*]}"
  echo "(scripts/install-deps.sh installs them)"
  exit $skipped
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/plumaro-reader.XXXXXX")
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Folders of its own, as every test has.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_STATE_HOME=$work/home/.local/state XDG_CACHE_HOME=$work/home/.cache
export XDG_RUNTIME_DIR=$work/runtime
# The names read back are the Chinese ones.
export LANGUAGE=zh_CN
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A with its child C, and B: the notebook beside its empty Plumaro.ini.
mkdir -p "$work/notebook/NoteDAT"
: >"$work/notebook/Plumaro.ini"
printf 'a\r\n' >"$work/notebook/NoteDAT/A.dat"
printf '\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n\tB\t\r\n' >"$work/notebook/reader.nid"

# The server picks a free display and writes its number once it takes connections.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -noreset -nolisten tcp -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=
read -r -t 20 display <&"$displayfd"
if [ -z "$display" ]; then
  cat "$work/xvfb.log"
  echo "FAIL: Xvfb did not start"
  exit 1
fi
export DISPLAY=:$display

cd "$work/notebook" || exit 1
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  timeout 120 dbus-run-session -- "$python" "$source/tests/app/ScreenReaderWalk.py" \
  "$plumaro" reader.nid 2>&1 | grep -v -e "^dbus-daemon" -e "SpiRegistry daemon"
exit "${PIPESTATUS[0]}"
