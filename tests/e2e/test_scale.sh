#!/usr/bin/env bash
# Morvalen.exe started at 150 % (LogPixels 144), in Wine's relay trace: the
# frame takes the scale of its monitor (per-monitor awareness, from the
# manifest) and loads both tray icons at that scale's small-icon size, 24
# pixels, its own images rather than the 16-pixel ones stretched. Wine has
# one scale for every monitor, so a move between monitors is not seen here:
# the manifest's declaration is checked from the executable (ctest
# manifests), the icons' and the notice's answer to a new scale by the
# Windows tests.
set -u
. "$(dirname "$0")/lib.sh"

desktop=morvalen-scale
fresh_work scale
place_counting_program

display_key='HKCU\Control Panel\Desktop'
wine reg add "$display_key" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 </dev/null
relay_only "user32.GetDpiForWindow;user32.LoadImageW"
# relay_only's trap takes its key out; the scale goes with it.
trap "wine reg delete 'HKCU\\Software\\Wine\\Debug' /v RelayInclude /f >/dev/null 2>&1 </dev/null
      wine reg delete '$display_key' /v LogPixels /f >/dev/null 2>&1 </dev/null" EXIT

trace="$work/trace.log"
(cd "$work/app" && WINEDEBUG=+relay wine explorer "/desktop=$desktop,1536x1152" Morvalen.exe >"$trace" 2>&1 </dev/null &)
check "starts at 150 %" wait_for 30 frame_up
sleep 1
tell_frame "$ID_APP_EXIT"
check "ends when told" wait_for 10 frame_gone

# Relay rows: "Call user32.LoadImageW(module,id,type,cx,cy,flags)", numbers
# in hexadecimal; 0x90 is 144, 0x18 is 24.
check "the frame's scale is its monitor's, 144 DPI" \
  grep -a -q 'Ret  user32.GetDpiForWindow(.*retval=00000090' "$trace"
for id in "$IDR_MAINFRAME" "$IDI_WATCH_OFF"; do
  row=$(printf 'Call user32.LoadImageW([0-9a-f]*,%08x,00000001,00000018,00000018,00000000)' "$id")
  check "icon $id is loaded at 24 x 24" grep -a -q "$row" "$trace"
done
