#!/usr/bin/env bash
# Builds tavlo.exe and runs it under Wine in a program folder of its own
# (run/program; the program keeps its files beside its executable).
# Uses $DISPLAY when set, otherwise starts Xvfb on :99.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target tavlo

mkdir -p run/program
cp build/windows/tavlo.exe run/program/

export WINEPREFIX="$root/run/prefix" WINEARCH=win64 WINEDEBUG=-all LC_ALL=ja_JP.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:99
  if [ ! -e /tmp/.X99-lock ]; then
    Xvfb :99 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    sleep 1
  fi
  echo "No display was set: Tavlo runs on Xvfb $DISPLAY (see it with a VNC server or take screenshots with 'import -window root shot.png')."
fi
if [ ! -d "$WINEPREFIX" ]; then
  echo "Preparing the Wine prefix in $WINEPREFIX ..."
  wineboot -i >/dev/null 2>&1
  # The same Wine settings the end-to-end tests use (fonts, 1024x768 desktop).
  python3 - <<'PY'
import os, subprocess, sys
sys.path.insert(0, "tests/e2e")
from harness import WINE_SETTINGS
reg = os.path.join(os.environ["WINEPREFIX"], "tavlo-settings.reg")
with open(reg, "wb") as out:
    out.write(WINE_SETTINGS.replace("\n", "\r\n").encode("utf-16"))
subprocess.run(["wine", "regedit", "/S", reg], check=True)
PY
  wineserver -w
fi
exec wine run/program/tavlo.exe
