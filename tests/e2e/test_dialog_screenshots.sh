#!/usr/bin/env bash
# Screenshots of the two dialogs under Wine with the Japanese font, for the
# README, kept when asked (keep_shot): docs/setting-dialog.png and
# docs/about-dialog.png, the schedule dialog at 150 % beside them
# (docs/setting-dialog-150.png), and the same under code page 1252. Each
# dialog runs in a Wine virtual desktop, which draws the window frames itself.
# code pages: all
set -u
. "$(dirname "$0")/lib.sh"

fresh_work dialog-shots
cp "$E2E_BUILD/tests/win32/dialog_host.exe" "$work/"
# Slot 1 on at 23:30 with power off, slot 2 off at 7:00 with shutdown, slot
# 3 as a missing file leaves it.
printf '[Morvalen]\r\nExecCheck=1\r\nHour=23\r\nMin=30\r\nMode=2\r\nExecCheck2=0\r\nHour2=7\r\nMin2=0\r\nMode2=1\r\n' \
  >"$work/Morvalen.ini"

# set_scale DPI: the display scale of the programs started from now on, as
# Windows' LogPixels sets it (96, 100 %, has no value).
display_key='HKCU\Control Panel\Desktop'
set_scale() {
  if [ "$1" = 96 ]; then
    wine reg delete "$display_key" /v LogPixels /f >/dev/null 2>&1 </dev/null
  else
    wine reg add "$display_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 </dev/null
  fi
}
trap 'set_scale 96' EXIT

# shoot NAME WHICH [DPI]: shows the dialog at the scale (96 unless given),
# waits until it reports its place, and takes that part of the screen.
shoot() {
  local name=$1 which=$2 dpi=${3:-96} geometry
  rm -f "$work/shown.txt" "$work/close.txt"
  set_scale "$dpi"
  (cd "$work" && wine explorer "/desktop=morvalen-$which-$dpi,$((640 * dpi / 96))x$((400 * dpi / 96))" \
    dialog_host.exe "$which" >"$work/$which.log" 2>&1 </dev/null) &
  local launcher=$!
  wait_for 30 test -s "$work/shown.txt" || { kill "$launcher" 2>/dev/null; set_scale 96; return 1; }
  set_scale 96  # the program has its scale; the next ones start at 100 %
  sleep 1  # let the desktop finish painting the frame
  geometry=$(cat "$work/shown.txt")
  screenshot "$work/$name.png" "$geometry"
  touch "$work/close.txt"
  wait_for 30 sh -c "! kill -0 $launcher 2>/dev/null" || kill "$launcher" 2>/dev/null
  # Not one flat colour: the dialog was drawn.
  [ "$(convert "$work/$name.png" -format '%k' info:)" -gt 8 ] || return 1
  keep_shot "$work/$name.png" "$name"
}

check setting_dialog_screenshot shoot setting-dialog setting
check setting_dialog_screenshot_at_150_percent shoot setting-dialog-150 setting 144
check about_dialog_screenshot shoot about-dialog about
