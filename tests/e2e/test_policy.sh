#!/usr/bin/env bash
# The schedule, the watch and the exit an administrator sets, written with
# "wine reg add" into the machine's and the user's policy keys through both
# registry views, over a Morvalen.ini of the user's own: the tip, the
# settings dialog and the menu follow the machine's values over the user's
# over the file's; a change is taken at Group Policy's broadcast at once,
# and within the minute without it; with the policies gone the file's
# schedule is back; and Morvalen.ini stays byte for byte as it was. The
# screenshots of the managed dialog and menu are kept in docs/ when asked (keep_shot).
# code pages: all
set -u
. "$(dirname "$0")/lib.sh"

desktop=morvalen-policy
fresh_work policy
mkdir -p "$work/app"
cp "$E2E_BUILD/scheduler/Morvalen.exe" "$work/app/"
# Minutes from now to the next h:m, as the tip counts them.
minutes_to() { echo $(( ((10#$1 * 60 + 10#$2) - (10#$(date +%-H) * 60 + 10#$(date +%-M)) + 1440) % 1440 )); }
hour_ahead() { echo $(( ($(date +%-H) + $1) % 24 )); }
# The user's own schedule: slot 1 three hours ahead, shutdown, and the watch
# off at start.
printf '[Morvalen]\r\nExecCheck=1\r\nHour=%d\r\nMin=0\r\nMode=1\r\nTimerFlag=0\r\n' "$(hour_ahead 3)" \
  >"$work/app/Morvalen.ini"
ini_sum=$(md5sum <"$work/app/Morvalen.ini")
ini_unchanged() { [ "$(md5sum <"$work/app/Morvalen.ini")" = "$ini_sum" ]; }

key() { case "$1" in machine) echo 'HKLM\SOFTWARE\Policies\Morvalen' ;; user) echo 'HKCU\SOFTWARE\Policies\Morvalen' ;; esac; }
# policy SCOPE VIEW NAME VALUE: a DWORD in that key, through the 32- or 64-bit view.
policy() { wine reg add "$(key "$1")" /v "$3" /t REG_DWORD /d "$4" /f "/reg:$2" >/dev/null 2>&1 </dev/null; }
no_policies() {
  local scope
  for scope in machine user; do wine reg delete "$(key "$scope")" /f >/dev/null 2>&1 </dev/null; done
}
no_policies
trap 'no_policies' EXIT

# The user's values beside the machine's: the machine's hour and action win,
# the user's switch and minute stand where the machine sets none.
machine_hour=$(hour_ahead 1) user_minute=15
policy user 32 ExecCheck 1
policy user 32 Hour "$(hour_ahead 5)"
policy user 32 Min "$user_minute"
policy user 64 Mode 0
policy machine 64 Hour "$machine_hour"
policy machine 32 Mode 2
policy machine 64 TimerWatch 1
policy machine 32 AllowExit 0
policy user 64 AllowExit 1

# The tip from Wine's tooltip trace, as test_display reads it.
trace="$work/trace.log"
last_tip() {
  grep -a 'TOOLTIPS_Show Show tooltip [0-9]*, L"' "$trace" | tail -1 | sed 's/.*Show tooltip [0-9]*, L"\(.*\)", size.*/\1/' |
    sed 's/\\\([0-9a-f]\{4\}\)/\\u\1/g' | { read -r tip; printf '%b\n' "$tip"; }
}
shown_tips() { grep -a -c 'TOOLTIPS_Show Show tooltip' "$trace"; }
# countdown_text H M ACTION: the tip counting down to H:M now.
countdown_text() {
  local left
  left=$(minutes_to "$1" "$2")
  if [ "$left" -ge 60 ]; then echo "あと$((left / 60))時間$((left % 60))分後に$3します"; else echo "あと${left}分後に$3します"; fi
}
# tip_counts_to H M ACTION: the mouse rests on the icon afresh and the tip
# counts down to H:M; a minute that turned meanwhile is allowed for.
tip_counts_to() {
  local before expected tip
  expected=$(countdown_text "$@")
  before=$(shown_tips)
  xdotool mousemove 500 400
  sleep 1.2  # a tick rewrites the tip; the shell shows the new one on the next hover
  xdotool mousemove "$(icon_x)" "$(icon_y)"
  wait_for 10 eval '[ "$(shown_tips)" -gt "$before" ]' || { echo "   no tip shown"; return 1; }
  tip=$(last_tip)
  [ "$tip" = "$expected" ] || [ "$tip" = "$(countdown_text "$@")" ] || { echo "   the tip read $tip, not $expected"; return 1; }
}

relay_only 'advapi32.RegOpenKeyExW'
trap 'no_policies; wine reg delete "HKCU\\Software\\Wine\\Debug" /v RelayInclude /f >/dev/null 2>&1 </dev/null' EXIT
(cd "$work/app" && WINEDEBUG=+tooltips,+relay wine explorer "/desktop=$desktop,1024x768" Morvalen.exe >"$trace" 2>&1 </dev/null &)
started=$(date +%s)
wait_for 30 place_desktop
check "starts with its icon, the watch on by the policy over the file's off" wait_for 30 tray_shows_icon
tray_shows_watch_off() { [ "$(pixels '#FF0000' "$tray_area")" -gt 10 ]; }
check "the watch's icon, not the one with the red sign" eval '! tray_shows_watch_off'
# Windows keeps Software\Policies in one place for both views, and a 32-bit
# program must still name the 64-bit view for a key 64-bit tools write
# (https://learn.microsoft.com/windows/win32/winprog64/accessing-an-alternate-registry-view):
# the relay shows each policy key opened with KEY_WOW64_64KEY (0x100).
opens_64bit() {
  local opens
  opens=$(grep -a 'Call advapi32.RegOpenKeyExW(' "$trace" | grep -a -i 'Policies\\\\Morvalen')
  [ -n "$opens" ] && ! grep -a -v -q ',000001[0-9a-f][0-9a-f],' <<<"$opens" &&
    grep -a -q '(80000002,' <<<"$opens" && grep -a -q '(80000001,' <<<"$opens"
}
check "both policy keys are opened in the 64-bit view" opens_64bit
check "the tip counts down to the machine's hour, the user's minute and the machine's power-off" \
  tip_counts_to "$machine_hour" "$user_minute" 電源断

# The watch cannot be switched off: neither by a left click nor by its menu item.
xdotool mousemove "$(icon_x)" "$(icon_y)" click 1
sleep 1.5
tell_frame "$ID_TIMER_WATCH"
sleep 1
check "neither a left click nor the menu switches the watch off" eval '! tray_shows_watch_off'

setting="時刻・動作設定"
tell_frame "$ID_TIME_SETTING"
check "the settings dialog opens" drive wait-window "$setting" 15
check "its hour shows the machine's $machine_hour" test "$(drive text "$setting" "$IDC_EDIT_HOUR1")" = "$machine_hour"
check "its minute shows the user's $user_minute" test "$(drive text "$setting" "$IDC_EDIT_MIN1")" = "$user_minute"
check "its action shows the machine's 電源断" test "$(drive text "$setting" "$IDC_COMBO_MODE1")" = "電源断"
check "the managed hour cannot be changed" test "$(drive enabled "$setting" "$IDC_EDIT_HOUR1")" = 0
check "nor the managed check box" test "$(drive enabled "$setting" "$IDC_CHECK_SLOT1")" = 0
check "nor slot 2, which no policy sets, while the schedule is managed" \
  test "$(drive enabled "$setting" "$IDC_CHECK_SLOT2")" = 0
check "one line says the administrator sets them" \
  test "$(drive text "$setting" "$IDC_MANAGED_NOTICE")" = "時刻・動作の設定は組織によって管理されています"
if read -r x y w h <<<"$(drive rect "$setting")"; then
  sleep 0.5
  screenshot "$work/policy-setting-dialog.png" "${w}x${h}+$((desk_x + x))+$((desk_y + y))"
  keep_shot "$work/policy-setting-dialog.png" policy-setting-dialog
fi
drive click "$setting" "$IDOK" >/dev/null
check "閉じる closes it" drive wait-gone "$setting" 10
check "saving the managed dialog left Morvalen.ini as it was" ini_unchanged

probe tray "$WM_RBUTTONDOWN" >/dev/null
check "a right click opens the menu" wait_for 10 menu_open
sleep 0.5
if read -r mx my mw mh <<<"$(drive windows | grep -a '|#32768|' | head -1 | cut -d'|' -f3)"; then
  screenshot "$work/policy-tray-menu.png" "$((mw + 16))x$((mh + 16))+$((desk_x + mx - 8))+$((desk_y + my - 8))"
  keep_shot "$work/policy-tray-menu.png" policy-tray-menu
fi
# A click beside the menu closes it, as the user would.
xdotool mousemove $((desk_x + 300)) $((desk_y + 300)) click 1
check "a click beside it closes the menu" wait_for 5 eval '! menu_open'
tell_frame "$ID_APP_EXIT"
sleep 1.5
check "the exit command does nothing under the exit policy" morvalen_running

if [ "$E2E_CODEPAGE" = 932 ]; then
  # Written without a broadcast, as Intune writes: taken within the minute.
  new_hour=$(hour_ahead 2)
  policy machine 32 Hour "$new_hour"
  taken_within_minute() { tip_counts_to "$new_hour" "$user_minute" 電源断 >/dev/null; }
  deadline=$((started + 60 + 10))
  until taken_within_minute || [ "$(date +%s)" -ge "$deadline" ]; do sleep 3; done
  echo "   taken $(( $(date +%s) - started )) s after the start"
  check "a change without a broadcast is taken within the minute" tip_counts_to "$new_hour" "$user_minute" 電源断
else
  echo "   (the minute's re-read is timed under code page 932 only)"
fi

policy user 64 Min 45
probe policy-applied >/dev/null
check "a change is taken at once after the broadcast" tip_counts_to "${new_hour:-$machine_hour}" 45 電源断

no_policies
probe policy-applied >/dev/null
sleep 1
check "without the policies the file's watch is back: off" wait_for 5 tray_shows_watch_off
xdotool mousemove "$(icon_x)" "$(icon_y)" click 1
check "and the user switches it on again" wait_for 5 eval '! tray_shows_watch_off'
check "the tip counts down to Morvalen.ini's schedule again" tip_counts_to "$(hour_ahead 3)" 0 シャットダウン
check "Morvalen.ini is byte for byte as it was" ini_unchanged
tell_frame "$ID_APP_EXIT"
check "without the exit policy the exit command ends it" wait_for 15 frame_gone
check "Morvalen.ini is still as it was" ini_unchanged
wineserver -k >/dev/null 2>&1
echo "   the policy script took $(( $(date +%s) - started )) s after the start"
