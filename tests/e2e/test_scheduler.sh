#!/usr/bin/env bash
# The real Morvalen.exe under Wine in a 1024 x 768 virtual desktop with its
# taskbar, driven from outside: by the mouse and keyboard of the X server
# (xdotool) and by the driver program. Screenshots of the tray's icon, tip
# and popup menu are the ones docs/ keeps (keep_shot). Last, in a prefix of its own, a slot in the current
# minute really ends the Wine session, seen in Wine's process trace.
set -u
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../../scripts/lib/wine.sh"

exe="$E2E_BUILD/scheduler/Morvalen.exe"
desktop=morvalen-tray
fresh_work scheduler
mkdir -p "$work/app"
cp "$exe" "$work/app/"
# Slot 1 two hours ahead, so that the tip counts down.
printf '[Morvalen]\r\nExecCheck=1\r\nHour=%d\r\nMin=0\r\nMode=1\r\n' $(( ($(date +%-H) + 2) % 24 )) >"$work/app/Morvalen.ini"

# Places in the 1024 x 768 desktop beside its tray (lib.sh): the taskbar
# left of the tray, the tip above the icon, the popup menu it opens.
taskbar_area=880x18+80+749
tip_area=360x70+664+700
menu_area=200x190+824+560

# The icons' own colours besides the blue bars: the red sign of the watch-off one.
tray_is_empty() { [ "$(pixels '#0000FF' "$tray_area")" -eq 0 ]; }
tray_shows_watch_off() { [ "$(pixels '#FF0000' "$tray_area")" -gt 10 ]; }
tray_shows_watch_on() { tray_shows_icon && ! tray_shows_watch_off; }
frame_hidden() { ! drive windows | grep -a -q '^Morvalen|'; }
# A taskbar without buttons is one plain colour.
no_taskbar_button() {
  import -window root -crop "$(on_screen "$taskbar_area")" +repage "$work/part.png"
  [ "$(convert "$work/part.png" -format %k info:)" -le 2 ]
}

(cd "$work/app" && wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$work/morvalen.log" 2>&1 </dev/null &)
wait_for 30 place_desktop
echo "   desktop's tray at $(on_screen "$tray_area")"
check "starts with its icon in the tray" wait_for 30 tray_shows_icon
# The tray's right end, watching and (below) not, for the README.
tray_end_area=64x24+960+744
sleep 0.5
screenshot "$work/tray-on.png" "$(on_screen "$tray_end_area")"
check "its frame stays hidden" frame_hidden
sleep 1
check "no taskbar button (a tool window)" no_taskbar_button

(cd "$work/app" && timeout 20 wine Morvalen.exe >"$work/second.log" 2>&1 </dev/null)
check "a second start ends at once" test $? -ne 124
check "the first copy keeps running" morvalen_running
check "and keeps its icon" tray_shows_icon

# A left click switches the watch off (the icon with the red sign) and on.
xdotool mousemove "$(icon_x)" "$(icon_y)" click 1
check "a left click switches the watch off" wait_for 5 tray_shows_watch_off
sleep 0.3
screenshot "$work/tray-off.png" "$(on_screen "$tray_end_area")"
convert "$work/tray-on.png" "$work/tray-off.png" +append -filter point -resize 300% "$work/tray-wine.png"
keep_shot "$work/tray-wine.png" tray-wine
sleep 1  # not a double click, which the program leaves alone
xdotool click 1
check "a second one switches it on again" wait_for 5 tray_shows_watch_on

# The tip: the mouse comes to rest on the icon until the shell shows it.
sleep 1.5
hover_icon
sleep 3
screenshot "$work/tray-tooltip.png" "$(on_screen "$tip_area")"
keep_shot "$work/tray-tooltip.png" tray-tooltip

xdotool click 3
check "a right click opens the popup menu" wait_for 10 menu_open
sleep 0.5
screenshot "$work/tray-menu.png" "$(on_screen "$menu_area")"
keep_shot "$work/tray-menu.png" tray-menu

# "終了" is the menu's last item.
read -r mx my mw mh <<<"$(drive windows | grep -a '|#32768|' | head -1 | cut -d'|' -f3)"
xdotool mousemove $((desk_x + mx + mw / 2)) $((desk_y + my + mh - 8))
sleep 0.3
xdotool click 1
check "exit removes the icon" wait_for 15 tray_is_empty
check "exit ends the process" wait_for 15 morvalen_gone
wineserver -k >/dev/null 2>&1
sleep 1

# The forced exit, in a prefix of the runs' own: Wine carries it out by
# ending every process of the prefix. The prefix outlives that, so the runs
# share it and only the first waits for its making.
fire_run() {  # fire_run NAME OFFSET-MINUTES [relay]: the trace of a run with slot 1 that far ahead
  local name=$1 offset=$2 relay=${3:-} folder="$work/$1"
  mkdir -p "$folder"
  cp "$exe" "$folder/"
  (
    wine_env "$work/prefix-fire"
    mkdir -p "$WINEPREFIX"
    wineserver -p >/dev/null 2>&1 </dev/null
    wineboot -i >/dev/null 2>&1 </dev/null
    # The relay shows the forced exit's arguments. It slows every start in
    # the prefix, so the timed run goes without; the key it leaves behind
    # filters only a relay, so the runs after it are as before.
    local debug=+process,+systray,+timestamp seconds=12
    if [ -n "$relay" ]; then
      wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'user32.ExitWindowsEx' /f \
        >/dev/null 2>&1 </dev/null
      debug=$debug,+relay seconds=15
    fi
    # Clear of a minute's end, so that the slot's minute is the clock's at the first tick.
    # Twenty seconds spare leave room for a slow start below.
    while [ "$(date +%-S)" -gt 40 ]; do sleep 1; done
    local h m
    h=$(date -d "+$offset min" +%-H)
    m=$(date -d "+$offset min" +%-M)
    printf '[Morvalen]\r\nExecCheck=1\r\nHour=%d\r\nMin=%d\r\nMode=2\r\n' "$h" "$m" >"$folder/Morvalen.ini"
    cd "$folder" && WINEDEBUG=$debug timeout 20 wine Morvalen.exe >"$folder/trace.log" 2>&1 </dev/null &
    # Wine's start is slow on a loaded machine: wait for the icon, then give
    # the first ticks their time, or until the exit came.
    local i
    for i in $(seq $((seconds * 5))); do
      grep -a -q 'Shell_NotifyIconW dwMessage = 0,' "$folder/trace.log" 2>/dev/null && break
      sleep 0.2
    done
    for i in $(seq 30); do
      grep -a -q 'wineboot.exe --kill' "$folder/trace.log" 2>/dev/null && break
      sleep 0.1
    done
    wineserver -k >/dev/null 2>&1
    wait
  )
}
# Seconds from the tray icon's arrival (the frame is up, its timer set) to
# Wine's shutdown command; Wine's own start-up, slow on a loaded machine, is
# not the program's.
seconds_to_shutdown() {
  awk '/Shell_NotifyIconW dwMessage = 0,/ && !start { split($1, t, ":"); start = t[1] }
       start && /wineboot.exe --kill --shutdown/ && /CreateProcess/ { split($1, t, ":"); printf "%.2f\n", t[1] - start; exit }' "$1"
}

fire_run now 0
elapsed=$(seconds_to_shutdown "$work/now/trace.log")
echo "   shutdown asked ${elapsed:-never} s after the icon came"
check "a slot in this minute ends the session with a power-off" test -n "$elapsed"
check "within two seconds" awk -v e="${elapsed:-99}" 'BEGIN { exit !(e <= 2.0) }'
# Power-off and force (12), the reason other, other and planned: the
# system's shutdown log keeps the exit as one the user set up.
fire_run reason 0 relay
check "the power-off is asked as planned" grep -a -q 'Call user32.ExitWindowsEx(0000000c,80000000)' "$work/reason/trace.log"

fire_run ahead 1
no_shutdown_in() { ! grep -q 'wineboot.exe --kill' "$1"; }
check "a slot one minute ahead does not fire" no_shutdown_in "$work/ahead/trace.log"
