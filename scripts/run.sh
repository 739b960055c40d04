#!/usr/bin/env bash
# Builds Tavlo and its two tools for Windows (and tavlo-notes natively) and
# runs tavlo.exe under Wine in a program folder of its own, run/program/, with
# the guide 使い方.txt beside it: the program keeps its notes and settings
# beside its executable, so they stay there from one run to the next.
#
# With $DISPLAY set, Tavlo shows there. Without, the script starts a virtual
# display (Xvfb) of its own on a free display number.
#
# Ctrl+C ends Tavlo the way Windows ends programs at the end of a session
# (wineboot --end-session): on a display no one sees, no one can click 終.
# When Tavlo has ended, by Ctrl+C or by its own 終, the script says so with
# Tavlo's exit code and stops what it started: the Wine server of its prefix
# (run/prefix) and its display. What Wine prints goes to run/wine.log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
program="$root/run/program"

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target tavlo tavlo-cmd tavlo-notes
# tavlo-notes for this machine, to read run/program/ from a terminal here.
cmake --preset native >/dev/null
cmake --build --preset native --target tavlo-notes

mkdir -p "$program"
# One run at a time: a second one would share the prefix and, when it ends,
# stop the first one's Tavlo with its Wine server. Children never hold the lock.
exec 9>"$root/run/.run.lock"
if ! flock -n 9; then
  echo "Tavlo already runs from $program (another scripts/run.sh); end that one first." >&2
  exit 1
fi
cp build/windows/tavlo.exe build/windows/tavlo-cmd.exe build/windows/tavlo-notes.exe "$program/"
# The guide as the package gives it, which F1 opens.
python3 - "$program/使い方.txt" <<'PY'
import sys
sys.path.insert(0, "scripts")
from package import guide_bytes
with open(sys.argv[1], "wb") as out:
    out.write(guide_bytes("docs/user-guide-ja.txt"))
PY

export WINEPREFIX="$root/run/prefix" WINEARCH=win64 WINEDEBUG=-all LC_ALL=ja_JP.UTF-8
# Wine's Recycle Bin is the XDG trash under this folder: a deleted note goes
# there (run/data/Trash/files/) instead of the folder 削除済み.
export XDG_DATA_HOME="$root/run/data"
mkdir -p "$XDG_DATA_HOME"
log="$root/run/wine.log"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

scratch=$(mktemp -d)
xvfb_pid=
tavlo_pid=
# Ends a running Tavlo as Windows ends a session; the Wine server ends it if
# it is still there after 30 seconds.
end_tavlo() {
  if [ -n "$tavlo_pid" ] && kill -0 "$tavlo_pid" 2>/dev/null; then
    echo "Ending Tavlo (wineboot --end-session) ..."
    timeout 60 wine wineboot --end-session >/dev/null 2>&1 9>&- || true
    for _ in $(seq 300); do
      kill -0 "$tavlo_pid" 2>/dev/null || return 0
      sleep 0.1
    done
    timeout 60 wineserver -k >/dev/null 2>&1 9>&- || true
  fi
}
cleanup() {
  trap - EXIT INT TERM
  end_tavlo
  # Every Wine process of the prefix, Tavlo included if it is still there.
  timeout 60 wineserver -k >/dev/null 2>&1 9>&- || true
  if [ -n "$tavlo_pid" ]; then wait "$tavlo_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 143' TERM

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb takes the first free display number and writes it when it is ready.
  # Its own session, so that Ctrl+C reaches only this script, which ends
  # Tavlo before the display goes.
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$scratch/display" 9>&- >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    grep -q . "$scratch/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; exit 1; }
    sleep 0.1
  done
  grep -q . "$scratch/display" || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$scratch/display")"
  display_note="Xvfb $DISPLAY, started by this script (a screenshot: import -display $DISPLAY -window root shot.png)"
else
  display_note="$DISPLAY"
fi

if [ ! -d "$WINEPREFIX" ]; then
  echo "Preparing the Wine prefix in $WINEPREFIX ..."
  wineboot -i >/dev/null 2>&1 9>&-
  # The same Wine settings the end-to-end tests use (fonts, 1024x768 desktop).
  python3 - 9>&- <<'PY'
import os, subprocess, sys
sys.path.insert(0, "tests/e2e")
from harness import WINE_SETTINGS
reg = os.path.join(os.environ["WINEPREFIX"], "tavlo-settings.reg")
with open(reg, "wb") as out:
    out.write(WINE_SETTINGS.replace("\n", "\r\n").encode("utf-16"))
subprocess.run(["wine", "regedit", "/S", reg], check=True)
PY
  wineserver -w 9>&-
fi
# A text file opens in Notepad: a note linked to one, and F1's guide. Wine's
# own registry knows "txtfile" but maps no ".txt" to it. Written at every run,
# so that a prefix made by an earlier script has it too.
cat >"$scratch/txt.reg" <<'REG'
REGEDIT4

[HKEY_CLASSES_ROOT\.txt]
@="txtfile"

[HKEY_CLASSES_ROOT\txtfile\shell\open\command]
@="\"C:\\windows\\system32\\notepad.exe\" \"%1\""
REG
wine regedit /S "$scratch/txt.reg" >>"$log" 2>&1 9>&-

setsid wine "$program/tavlo.exe" >>"$log" 2>&1 9>&- &
tavlo_pid=$!
# From here Ctrl+C (or TERM) ends Tavlo and lets the script go on to say so:
# the wait below returns when Tavlo has ended, however it ended.
signal_status=
interrupted=
on_signal() {
  interrupted=1
  [ -n "$signal_status" ] && return  # a second Ctrl+C while Tavlo ends
  signal_status=$1
  end_tavlo
}
trap 'on_signal 130' INT
trap 'on_signal 143' TERM
cat <<EOF

Tavlo runs in $program
  Its notes and settings are kept there (Label<N>.da2 and .dat, tavlo.xxx,
  font.dat, color.dat) and stay for the next run.
Display: $display_note
Wine prefix: $WINEPREFIX (its messages: $log)
Recycle Bin: $XDG_DATA_HOME/Trash/files
Read the notes here: build/native/tavlo-notes list "$program"
Drive it from another terminal, for example:
  WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all LC_ALL=ja_JP.UTF-8 wine "$program/tavlo-cmd.exe" help
Stop Tavlo with Ctrl+C here (it is ended through wineboot --end-session),
or with its 終 button; the script then stops the Wine server and any display
it started.

EOF
status=
while [ -z "$status" ]; do
  interrupted=
  code=0
  wait "$tavlo_pid" || code=$?
  # A trap cuts the wait short with 128 + the signal's number; Tavlo's own
  # exit code comes from waiting again.
  if [ -n "$interrupted" ] && [ "$code" -gt 128 ]; then continue; fi
  status=$code
done
tavlo_pid=
echo "Tavlo has ended (exit code $status)."
exit "${signal_status:-$status}"
